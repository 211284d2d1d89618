// ImageJ's Find Maxima for bench/suggest_anchors.py, run headless:
//   java -jar ij.jar -batch suggest_anchors.ijm "PICTURE|OUT|SIGMA|P1,P2,..."
// For each prominence P writes OUT.P.csv: the milliseconds Find Maxima took,
// then one "x,y" line per maximum.
setBatchMode(true);
parts = split(getArgument(), "|");
open(parts[0]);
run("Gaussian Blur...", "sigma=" + parts[2]);
prominences = split(parts[3], ",");
for (i = 0; i < prominences.length; i++) {
    start = getTime();
    run("Find Maxima...", "prominence=" + prominences[i] + " output=[Point Selection]");
    took = getTime() - start;
    text = "" + took + "\n";
    if (selectionType() != -1) {
        getSelectionCoordinates(xs, ys);
        for (j = 0; j < xs.length; j++)
            text = text + xs[j] + "," + ys[j] + "\n";
    }
    File.saveString(text, parts[1] + "." + prominences[i] + ".csv");
    run("Select None");
}
