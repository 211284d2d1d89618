#pragma once

#include <QDialog>
#include <QString>

#include <utility>
#include <vector>

// The keys and what they do, as the F1 list shows them.
const std::vector<std::pair<QString, QString>> &KeyTable();

// The short list of keys that F1 opens.
class KeyList : public QDialog {
    Q_OBJECT

public:
    explicit KeyList(QWidget *parent = nullptr);
};
