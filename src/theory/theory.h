// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A theory: the user's own index, a named set of weighted terms. A term is a figure the
// program keeps for every runner (a part of the breakdown, a fact of the entry, a figure of the
// last race, or one of the user's own numbers), optionally transformed within its race and
// limited to races that match a filter. A runner's value is the weighted sum of its terms, and
// the theory orders a race's runners by it, highest first.
//
// Theories are kept as small text files a person can read, edit and pass on, one term a line:
//
//     理論 先行重視
//     # weight  term  transform  filter...
//     1.0   総合率
//     -0.5  予想単勝  順位
//     0.8   前走タイム差  偏差  馬場=芝 距離=1000-1600
//
// A theory whose weights 履歴から重みを推定 found carries the line "推定 20200105-20241228" (the
// training range) until a weight is changed by hand.
//
// The built-in theory 標準 is the program's own index, the total 総合率, and cannot be changed.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace rfpro::theory {

inline constexpr char16_t kStandardName[] = u"標準";

enum class Transform
{
    AsIs,     // そのまま
    Rank,     // 順位: 1 for the race's smallest value
    DiffMean, // 平均差: the value less the race's mean
    ZScore,   // 偏差: (value - mean) / standard deviation within the race; 0 when all are equal
    Log,      // 対数: natural logarithm; not computable for a value of 0 or below
};
QString TransformName(Transform transform);
std::optional<Transform> TransformFromName(const QString& name);

enum class Surface { Any = 0, Turf = 1, Dirt = 2, Jump = 3 };

// Races a term counts in; in the others the term adds nothing.
struct Filter
{
    Surface surface = Surface::Any;
    int distanceMin = 0; // metres; 0: no bound
    int distanceMax = 0;
    QString raceClass;   // class code (JYOKEN1); empty: any
    int pattern = 0;     // odds pattern 1, 3 or 4; 0: any
    int fieldMin = 0;    // runners; 0: no bound
    int fieldMax = 0;
    QString venue;       // venue name; empty: any

    bool any() const
    {
        return surface == Surface::Any && distanceMin == 0 && distanceMax == 0 && raceClass.isEmpty() && pattern == 0
            && fieldMin == 0 && fieldMax == 0 && venue.isEmpty();
    }
    bool operator==(const Filter&) const = default;
    // "馬場=芝 距離=1000-1600": the items of a term's line; empty for no filter.
    QString toText() const;
};

struct Term
{
    QString name; // a catalogue term (TermCatalogue) or one of the user's own numbers
    Transform transform = Transform::AsIs;
    Filter filter;
    double weight = 1;
    bool operator==(const Term&) const = default;
};

struct Theory
{
    QString name;
    std::vector<Term> terms;
    bool builtin = false;
    // The training range whose results the weights were fitted to ("20200105-20241228", the
    // line 推定 of the text); empty for weights set by hand. Only then is a runner's value a
    // logit, whose exp over the race's sum is its win probability.
    QString fittedOn;
    bool operator==(const Theory&) const = default;
};

// 標準: 総合率 as it is, weight 1: the order of the race card and the standard formations.
Theory StandardTheory();

// The terms the program knows, in the order a list shows them, with a line on each.
struct TermInfo
{
    QString name;
    QString group; // 内訳, 出走, 前走
    QString description;
};
const std::vector<TermInfo>& TermCatalogue();
bool IsCatalogueTerm(const QString& name);

// Reads a theory's text; on a fault returns nothing and says in `error` which line and what.
// `fileName` names the text in that message.
std::optional<Theory> ParseTheory(const QString& text, const QString& fileName, QString* error);
QString TheoryText(const Theory& theory);

// A theory's name must make a file name: not empty, no path characters, not 標準.
bool IsValidTheoryName(const QString& name, QString* error);

} // namespace rfpro::theory
