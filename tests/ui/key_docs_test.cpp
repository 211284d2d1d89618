// The keys are listed three times: by F1, in the README's table and in the
// man page. F1's list is the one the others follow, so that none of them
// drifts when a key comes or changes.
#include "ui/key_list.h"

#include <QFile>
#include <QTest>

#include <utility>
#include <vector>

namespace {

using KeyRows = std::vector<std::pair<QString, QString>>;

QString SourceFile(const QString &relative)
{
    QFile file(QStringLiteral(TALLYRA_SOURCE_DIR "/") + relative);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The rows of the README's table of keys, its heading left out.
KeyRows ReadmeRows()
{
    KeyRows rows;
    bool inTable = false;
    for (const QString &line : SourceFile(QStringLiteral("README.md")).split(u'\n')) {
        if (line.startsWith(QStringLiteral("| Keys | What they do |"))) {
            inTable = true;
            continue;
        }
        if (!inTable || line.startsWith(QStringLiteral("|---")))
            continue;
        if (!line.startsWith(u'|'))
            break;
        const QStringList cells = line.mid(1, line.size() - 2).split(u'|');
        if (cells.size() == 2)
            rows.emplace_back(cells[0].trimmed(), cells[1].trimmed());
    }
    return rows;
}

// The man page's section of keys, its escapes undone.
QString ManKeys()
{
    const QString page = SourceFile(QStringLiteral("docs/man/tallyra.1"));
    const qsizetype from = page.indexOf(QStringLiteral("\n.SH KEYS"));
    const qsizetype to = page.indexOf(QStringLiteral("\n.SH "), from + 1);
    QString keys = page.mid(from, to - from);
    keys.replace(QStringLiteral("\\e"), QStringLiteral("\\")).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    return keys;
}

// The keys of one row: "Ctrl+Y, Ctrl+Shift+Z", "; and '", "Space (held)".
QStringList KeysOf(QString row)
{
    row.remove(QStringLiteral(" (held)"));
    if (row == QStringLiteral("Arrow keys"))
        return {QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Up"), QStringLiteral("Down")};
    const qsizetype separator = row.indexOf(QStringLiteral(" and "));
    if (separator > 0)
        return {row.left(separator), row.mid(separator + 5)};
    return row.split(QStringLiteral(", "));
}

} // namespace

class KeyDocsTest : public QObject {
    Q_OBJECT

private slots:
    void readmeTableIsTheKeyList();
    void manPageNamesEveryKey();
};

void KeyDocsTest::readmeTableIsTheKeyList()
{
    const KeyRows listed = KeyTable(tallyra::ClassNames());
    const KeyRows readme = ReadmeRows();
    QCOMPARE(readme.size(), listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        QCOMPARE(readme[i].first, listed[i].first);
        QCOMPARE(readme[i].second, listed[i].second);
    }
}

void KeyDocsTest::manPageNamesEveryKey()
{
    const QString man = ManKeys();
    QVERIFY(!man.isEmpty());
    for (const auto &[keys, meaning] : KeyTable(tallyra::ClassNames()))
        for (const QString &key : KeysOf(keys))
            QVERIFY2(man.contains(key), qPrintable(key + QStringLiteral(" is not in the man page's keys")));
}

QTEST_MAIN(KeyDocsTest)
#include "key_docs_test.moc"
