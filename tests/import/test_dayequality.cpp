// SPDX-License-Identifier: GPL-3.0-or-later
// The largest sample day, imported and ranked with the user's points on, must leave exactly the
// same stored rows as the import always has: every column of every table the day's import
// writes, the ranking's figures included. Speed work on the importers and the ranking must not
// move a single value. The expected digests were taken from the import as it stood before that
// work; a mismatch names the table and leaves its dump beside the test for a diff.

#include "support/importedday.h"

#include <QCryptographicHash>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

class DayEqualityTest : public rfpro::test::ImportedDayTest
{
protected:
    // Every row of the table, ordered by all its columns, one line each: the column's storage
    // class and its value (reals with every digit).
    QByteArray dump(const QString& table)
    {
        auto columns = db().snapshot(u"PRAGMA table_info(\""_s + table + u"\")"_s);
        QStringList names;
        for (; !columns.eof(); columns.moveNext())
            names << u'"' + columns.field(u"name"_s).toString() + u'"';
        QByteArray out = names.join(u'\t').toUtf8() + '\n';
        auto rows = db().snapshot(u"SELECT * FROM \""_s + table + u"\" ORDER BY "_s + names.join(u','));
        for (; !rows.eof(); rows.moveNext()) {
            QStringList cells;
            for (int i = 0; i < names.size(); ++i) {
                const QVariant v = rows.field(i);
                if (v.isNull())
                    cells << u"N"_s;
                else if (v.typeId() == QMetaType::LongLong)
                    cells << u"I"_s + QString::number(v.toLongLong());
                else if (v.typeId() == QMetaType::Double)
                    cells << u"R"_s + QString::number(v.toDouble(), 'g', 17);
                else
                    cells << u"T"_s + v.toString();
            }
            out += cells.join(u'\t').toUtf8() + '\n';
        }
        return out;
    }
};

TEST_F(DayEqualityTest, TheLargestDayLeavesTheSameRowsInEveryTable)
{
    importDay(true);
    const std::pair<const char16_t*, const char*> expected[] = {
        {u"T_kaisaiti", "43693093eb53a316ba935049088a0356b77d05d373be11c627698c68f3a50ec1"},
        {u"T_kaisaibiM", "9d99978c638eaff101726a098e964dcdfb216078bb3b069cfe104703fe819e14"},
        {u"W_DEN1", "7a8e661e8815a4d91fb15af71f463217abccef22e717216bfe8a856db24b250f"},
        {u"W_DEN2", "936614a1bb2263b32f6872992425fe92f7f28dd2b14b1a13974d0cf515abf72f"},
        {u"W_UMA", "ef58dac378306ee02a681501f7432e902b07bc52682cb516066c776eda427f48"},
        {u"W_SEI2", "02712cd823fed24e8021499528f56eeb62ef2ac383b781e1fd8fd44015e9cb47"},
        {u"K_odds", "7d20b8f8c3cb50b109e0021afa1242f5f860fa5bf24ebe9f295d36df8d056a46"},
        {u"K_oddsUmaYoso", "6d9b9f341efdb49793fbbffa1b2f2961b06f33dbe9111ddcb5e12f9481014935"},
    };
    for (const auto& [table, digest] : expected) {
        const QString name = QString::fromUtf16(table);
        const QByteArray rows = dump(name);
        const QByteArray actual = QCryptographicHash::hash(rows, QCryptographicHash::Sha256).toHex();
        if (actual != digest) {
            QFile file(u"dayequality-"_s + name + u".tsv"_s);
            if (file.open(QIODevice::WriteOnly))
                file.write(rows);
        }
        EXPECT_EQ(actual.toStdString(), digest) << name.toStdString() << ": rows differ, see dayequality-"
                                              << name.toStdString() << ".tsv";
    }
}

} // namespace
