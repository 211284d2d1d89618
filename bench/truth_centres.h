#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A true centre of a picture, in pixels, as a truth file gives it.
struct TruthCentre {
    double x = 0;
    double y = 0;
};

// The centres of `image` in a truth file of rows "image,x,y", as the dev
// set's truth.csv holds them. A file that cannot be read ends the program.
inline std::vector<TruthCentre> ReadTruthCentres(const std::string &path, const std::string &image)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::exit(1);
    }
    std::vector<TruthCentre> centres;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, x, y;
        if (std::getline(fields, name, ',') && name == image && std::getline(fields, x, ',') && std::getline(fields, y))
            centres.push_back({std::stod(x), std::stod(y)});
    }
    return centres;
}
