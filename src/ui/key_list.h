#pragma once

#include "markers/class_names.h"

#include <QDialog>
#include <QString>

#include <utility>
#include <vector>

// The keys and what they do, as the F1 list shows them: the class keys with
// the lab's names of the classes, when they are named.
std::vector<std::pair<QString, QString>> KeyTable(const tallyra::ClassNames &names);

// The short list of keys that F1 opens.
class KeyList : public QDialog {
    Q_OBJECT

public:
    explicit KeyList(const tallyra::ClassNames &names, QWidget *parent = nullptr);
};
