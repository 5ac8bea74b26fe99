// SPDX-License-Identifier: GPL-3.0-or-later
#include "theory/theory.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace rfpro::theory {

namespace {

// Pairs each transform with the word a theory's text uses for it. kTransforms serves the lookup in
// both directions.
struct TransformEntry
{
    Transform transform;
    const char16_t* name;
};
constexpr TransformEntry kTransforms[] = {
    {Transform::AsIs, u"そのまま"}, {Transform::Rank, u"順位"}, {Transform::DiffMean, u"平均差"},
    {Transform::ZScore, u"偏差"},   {Transform::Log, u"対数"},
};

// Indexed by the Surface value. Index 0, Surface::Any, has no word, and parsing looks only at 1 to
// 3.
constexpr const char16_t* kSurfaces[] = {u"", u"芝", u"ダート", u"障害"};

// Gives the shortest text that reads back as the same double, so a weight written by TheoryText
// parses back unchanged: 0.1 stays "0.1".
QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// "1000-1600", "1000-" or "-1600" into its bounds; a single number is both.
bool readBounds(const QString& text, int& low, int& high)
{
    // A side left empty gives 0. "1000-" gives 1000 and 0 (no upper bound), "-1600" gives 0 and
    // 1600, and "1200" gives 1200 for both. A lone "-" is refused, and so is "1600-1000", whose
    // upper bound is below its lower.
    static const QRegularExpression pattern(u"^(\\d*)(-?)(\\d*)$"_s);
    const auto match = pattern.match(text);
    if (!match.hasMatch() || (match.captured(1).isEmpty() && match.captured(3).isEmpty()))
        return false;
    low = match.captured(1).toInt();
    high = match.captured(2).isEmpty() ? low : match.captured(3).toInt();
    return high == 0 || low <= high;
}

// Reverses readBounds: 0 leaves a side empty, so (0, 1600) gives "-1600" and (1000, 0) gives
// "1000-". Equal bounds give one number.
QString boundsText(int low, int high)
{
    if (low == high)
        return QString::number(low);
    return (low ? QString::number(low) : QString()) + u'-' + (high ? QString::number(high) : QString());
}

} // namespace

// A linear scan of the table. A value not in it gives an empty string.
QString TransformName(Transform transform)
{
    for (const TransformEntry& entry : kTransforms) {
        if (entry.transform == transform)
            return QString::fromUtf16(entry.name);
    }
    return QString();
}

// Only an exact match counts. Nothing back tells ParseTheory that the word is not a transform.
std::optional<Transform> TransformFromName(const QString& name)
{
    for (const TransformEntry& entry : kTransforms) {
        if (name == QStringView(entry.name))
            return entry.transform;
    }
    return std::nullopt;
}

// Writes only the items that are set, in a fixed order, joined by spaces. Each is key=value as
// ParseTheory reads it, so a filter with nothing set gives "".
QString Filter::toText() const
{
    QStringList items;
    if (surface != Surface::Any)
        items << u"馬場="_s + QString::fromUtf16(kSurfaces[int(surface)]);
    // Either bound being set writes the pair, and boundsText keeps an open side empty.
    if (distanceMin || distanceMax)
        items << u"距離="_s + boundsText(distanceMin, distanceMax);
    if (!raceClass.isEmpty())
        items << u"クラス="_s + raceClass;
    if (pattern)
        items << u"パターン="_s + QString::number(pattern);
    if (fieldMin || fieldMax)
        items << u"頭数="_s + boundsText(fieldMin, fieldMax);
    if (!venue.isEmpty())
        items << u"場="_s + venue;
    return items.join(u' ');
}

// builtin is set so this equals a parsed 標準, which ParseTheory also marks builtin before it
// compares.
Theory StandardTheory()
{
    Theory standard;
    standard.name = QString::fromUtf16(kStandardName);
    standard.terms.push_back({u"総合率"_s, Transform::AsIs, {}, 1.0});
    standard.builtin = true;
    return standard;
}

// A function-local static, built on the first call. The same vector is returned each time, and its
// order is the order a list shows.
const std::vector<TermInfo>& TermCatalogue()
{
    static const std::vector<TermInfo> catalogue = {
        {u"RATING"_s, u"内訳"_s, u"レーティング"_s},
        {u"脚質加算"_s, u"内訳"_s, u"逃げ・先行の二桁が 10 以上のときのその数"_s},
        {u"騎手万指数"_s, u"内訳"_s, u"騎手の場所別の指数（上限 100 の前の値）"_s},
        {u"前走タイム差"_s, u"内訳"_s, u"前走の勝ち馬とのタイム差"_s},
        {u"人気加算"_s, u"内訳"_s, u"人気による加算（+250、+200 または 0）"_s},
        {u"RT順位"_s, u"内訳"_s, u"レース内のレーティング順位"_s},
        {u"RT率"_s, u"内訳"_s, u"レーティングの率"_s},
        {u"基準指数"_s, u"内訳"_s, u"基準指数"_s},
        {u"印加算"_s, u"内訳"_s, u"印のポイント（加算1～加算5 の合計）"_s},
        {u"総合率"_s, u"内訳"_s, u"総合計（標準の指数）"_s},
        {u"WP"_s, u"内訳"_s, u"WP"_s},
        {u"WP順位"_s, u"内訳"_s, u"WP のレース内順位"_s},
        {u"斤量"_s, u"出走"_s, u"負担重量（kg）"_s},
        {u"馬齢"_s, u"出走"_s, u"馬齢"_s},
        {u"性別"_s, u"出走"_s, u"性別（1 牡、2 牝、3 せん）"_s},
        {u"間隔"_s, u"出走"_s, u"前走からの週数"_s},
        {u"枠番"_s, u"出走"_s, u"枠番"_s},
        {u"馬番"_s, u"出走"_s, u"馬番"_s},
        {u"予想単勝"_s, u"出走"_s, u"予想単勝オッズ"_s},
        {u"人気順位"_s, u"出走"_s, u"予想単勝の順位（人気）"_s},
        {u"リアル単勝"_s, u"出走"_s, u"ダウンロードした単勝オッズ"_s},
        {u"頭数"_s, u"出走"_s, u"出走頭数"_s},
        {u"前走着順"_s, u"前走"_s, u"前走の着順"_s},
        {u"前走着差"_s, u"前走"_s, u"前走の着差（秒）"_s},
        {u"前走上がり"_s, u"前走"_s, u"前走の上がり 3 ハロン（秒）"_s},
        {u"前走日数"_s, u"前走"_s, u"前走からの日数"_s},
    };
    return catalogue;
}

// A linear scan by exact name. ParseOwnNumbers uses it to keep a number column from taking a
// catalogue term's name.
bool IsCatalogueTerm(const QString& name)
{
    for (const TermInfo& info : TermCatalogue()) {
        if (info.name == name)
            return true;
    }
    return false;
}

// Checks in order: empty; spaces before or after; a forbidden character, a leading dot or more
// than 60 characters; then the reserved name. The first fault found gives the message. The
// forbidden set is the path and wildcard characters Windows refuses in file names, plus control
// characters.
bool IsValidTheoryName(const QString& name, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return fail(u"理論の名前がありません。"_s);
    if (trimmed != name)
        return fail(u"理論の名前の前後に空白は使えません: 「"_s + name + u"」"_s);
    static const QRegularExpression bad(u"[/\\\\:*?\"<>|\\x00-\\x1f]"_s);
    if (name.contains(bad) || name.startsWith(u'.') || name.size() > 60)
        return fail(u"理論の名前に使えない文字があります（/ \\ : * ? \" < > | と先頭の . は使えません）: 「"_s + name + u"」"_s);
    if (name == QStringView(kStandardName))
        return fail(u"「標準」は組み込みの理論です。別の名前を付けてください。"_s);
    return true;
}

// A line is 理論, 推定 or a term: a weight, a name, an optional transform, then key=value filters. The
// first fault returns with its line number.
std::optional<Theory> ParseTheory(const QString& text, const QString& fileName, QString* error)
{
    Theory theory;
    int lineNumber = 0;
    auto fail = [&](const QString& why) -> std::optional<Theory> {
        if (error)
            *error = fileName + (lineNumber > 0 ? u": "_s + QString::number(lineNumber) + u" 行目: "_s : u": "_s) + why;
        return std::nullopt;
    };
    static const QRegularExpression spaces(u"[\\s\\x{3000}]+"_s);
    const QStringList lines = text.split(u'\n');
    for (const QString& raw : lines) {
        ++lineNumber;
        QString line = raw;
        // The comment is cut before splitting, so "1.0 総合率 # note" is a term of two words.
        if (const qsizetype hash = line.indexOf(u'#'); hash >= 0)
            line.truncate(hash);
        const QStringList words = line.split(spaces, Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        if (words[0] == u"理論") {
            if (!theory.name.isEmpty())
                return fail(u"「理論」の行が二つあります。"_s);
            // The name is the rest of the line after the two characters 理論, trimmed, so inner
            // spaces stay: "理論 先行 重視" names "先行 重視".
            const QString name = line.trimmed().mid(2).trimmed();
            QString why;
            // 標準 skips the name check so the built-in's own text can be read. It is compared with
            // the built-in at the end.
            if (name != QStringView(kStandardName) && !IsValidTheoryName(name, &why))
                return fail(why);
            theory.name = name;
            continue;
        }
        if (words[0] == u"推定") {
            static const QRegularExpression range(u"^\\d{8}-\\d{8}$"_s);
            // Exactly one word must follow 推定: two eight-digit numbers joined by a dash. The
            // digits are not checked as dates.
            if (words.size() != 2 || !range.match(words[1]).hasMatch())
                return fail(u"「推定」の行は「推定 20200105-20241228」のように学習の期間を書きます。"_s);
            if (!theory.fittedOn.isEmpty())
                return fail(u"「推定」の行が二つあります。"_s);
            theory.fittedOn = words[1];
            continue;
        }
        Term term;
        bool ok = false;
        // A term line's first word must be a finite number, e.g. "-0.5". The term name after it is
        // not checked against the catalogue here.
        term.weight = words[0].toDouble(&ok);
        if (!ok || !std::isfinite(term.weight))
            return fail(u"行は「重み 項目 [変換] [条件…]」です。重み「"_s + words[0] + u"」が数ではありません。"_s);
        if (words.size() < 2)
            return fail(u"重みの後に項目がありません。"_s);
        term.name = words[1];
        for (qsizetype i = 2; i < words.size(); ++i) {
            const QString& word = words[i];
            if (const auto transform = TransformFromName(word)) {
                // Only the third word may be a transform. So "1.0 総合率 偏差 馬場=芝" reads, while "1.0
                // 総合率 馬場=芝 偏差" is refused.
                if (i != 2)
                    return fail(u"変換「"_s + word + u"」は項目のすぐ後に書きます。"_s);
                term.transform = *transform;
                continue;
            }
            const qsizetype eq = word.indexOf(u'=');
            // eq <= 0 also refuses a word with an empty key, such as "=芝".
            if (eq <= 0)
                return fail(u"「"_s + word
                            + u"」が読めません。変換は そのまま・順位・平均差・偏差・対数、条件は 馬場= 距離= クラス= パターン= 頭数= 場= です。"_s);
            const QString key = word.left(eq);
            const QString value = word.mid(eq + 1);
            Filter& f = term.filter;
            if (key == u"馬場") {
                int found = 0;
                for (int s = 1; s <= 3; ++s) {
                    if (value == QStringView(kSurfaces[s]))
                        found = s;
                }
                if (!found)
                    return fail(u"馬場は 芝・ダート・障害 のどれかです: 「"_s + value + u"」"_s);
                f.surface = Surface(found);
            } else if (key == u"距離") {
                if (!readBounds(value, f.distanceMin, f.distanceMax))
                    return fail(u"距離は 1000-1600 のように書きます: 「"_s + value + u"」"_s);
            } else if (key == u"頭数") {
                // An upper bound above 18 runners is refused. An open upper bound, 0, passes.
                if (!readBounds(value, f.fieldMin, f.fieldMax) || f.fieldMax > 18)
                    return fail(u"頭数は 8-12 のように 18 までで書きます: 「"_s + value + u"」"_s);
            } else if (key == u"クラス") {
                if (value.isEmpty())
                    return fail(u"クラスのコードがありません。"_s);
                f.raceClass = value;
            } else if (key == u"パターン") {
                // Only the exact texts "1", "3" and "4" pass, so "01" is refused before toInt is
                // reached.
                if (value != u"1" && value != u"3" && value != u"4")
                    return fail(u"パターンは 1・3・4 のどれかです: 「"_s + value + u"」"_s);
                f.pattern = value.toInt();
            } else if (key == u"場") {
                if (value.isEmpty())
                    return fail(u"場の名前がありません。"_s);
                f.venue = value;
            } else {
                return fail(u"条件「"_s + key + u"」はありません。条件は 馬場・距離・クラス・パターン・頭数・場 です。"_s);
            }
        }
        theory.terms.push_back(std::move(term));
    }
    // Reset so that faults of the whole text name only the file, with no line.
    lineNumber = 0;
    if (theory.name.isEmpty())
        return fail(u"「理論 名前」の行がありません。"_s);
    if (theory.terms.empty())
        return fail(u"項目の行がありません。"_s);
    // builtin is set before comparing, because Theory's == compares it. Any difference from
    // StandardTheory makes the text refused.
    if (theory.name == QStringView(kStandardName)) {
        theory.builtin = true;
        if (theory != StandardTheory())
            return fail(u"「標準」は組み込みの理論で、変えられません。"_s);
    }
    return theory;
}

// Writes the form ParseTheory reads: the 理論 line, 推定 when the weights were fitted, a comment
// header, then one line per term.
QString TheoryText(const Theory& theory)
{
    QString text = u"理論 "_s + theory.name + u'\n';
    if (!theory.fittedOn.isEmpty())
        text += u"推定 "_s + theory.fittedOn + u"  # 履歴から推定した重み（学習の期間）\n"_s;
    text += u"# 重み 項目 変換 条件\n"_s;
    for (const Term& term : theory.terms) {
        QStringList words{number(term.weight), term.name};
        // The transform word is written when it is not as-is, and also whenever filters follow, so
        // the transform is always the third word before any filter.
        if (term.transform != Transform::AsIs || !term.filter.any())
            words << TransformName(term.transform);
        if (!term.filter.any())
            words << term.filter.toText();
        text += words.join(u' ') + u'\n';
    }
    return text;
}

} // namespace rfpro::theory
