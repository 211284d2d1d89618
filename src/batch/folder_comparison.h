#pragma once

#include "batch/arguments.h"

#include <cstdint>
#include <string>

namespace tallyra::batch {

// compare FOLDER_A FOLDER_B: the counts of each folder's pictures matched
// at `radius`, picture by picture (PairedPictures), as the table
//
//   picture,A,B,matched,other_class,only_A,only_B,dice,kappa,detection_f1,
//   A_file,B_file,error,radius,version
//
// a row per picture, then Total over the pictures compared, then
// bland_altman, whose A, B and matched cells hold the bias and the lower
// and upper limits of agreement of the pictures' counts (A - B). Returns
// the exit status: kInputFailed when a count could not be read or matched.
int CompareFolders(const Arguments &arguments, const std::string &folderA, const std::string &folderB,
                   std::int32_t radius);

} // namespace tallyra::batch
