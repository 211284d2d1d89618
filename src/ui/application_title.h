#pragma once

#include <QString>

// The program's title, from its executable's name: without the folder, cut
// at the first dot, every letter after the first in lower case.
QString ApplicationTitle(const QString &executablePath);
