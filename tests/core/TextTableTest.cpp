/*
 * Checks the INI reader and the text table. The INI test loads one text and looks up sections and
 * keys in mixed letter case, so it shows that lookups ignore case, that values come trimmed, and
 * that a key present with no value differs from one that is absent. The text table tests show that
 * a table with no language chosen answers "no file" for every number, and that after `choose` each
 * number gives its stored text or "None".
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/data/IniFile.h"
#include "core/data/TextTable.h"

namespace beamlab {
namespace {

TEST(IniFile, TrimsLinesNamesAndValuesAndSkipsCommentsAndBlankLines) {
    IniFile ini;
    // The text mixes CRLF and LF endings, holds a comment line, an empty line and an all-blank
    // line, and has blanks inside the section brackets.
    ini.load(
        "  [ General ]  \r\n; a comment\n\n \nS0001 =  OK \nS0002=\ns0003=Inner  blanks  stay\n[Other]\nS0001=x\n");
    EXPECT_EQ(ini.value("general", "S0001"), "OK");
    EXPECT_EQ(ini.value("GENERAL", "s0001"), "OK");
    EXPECT_EQ(ini.value("General", "S0002"), "");  // present, empty
    EXPECT_EQ(ini.value("General", "S0003"), "Inner  blanks  stay");
    // An absent key gives nullopt, unlike S0002, which is present and gives "".
    EXPECT_EQ(ini.value("General", "S0004"), std::nullopt);
    // The same key in another section keeps its own value.
    EXPECT_EQ(ini.value("Other", "S0001"), "x");
}

TEST(TextTable, LookupBeforeAnyLanguageGivesNoFile) {
    TextTable t;
    EXPECT_EQ(t.textOf(7), "no file");
}

TEST(TextTable, LooksUpTextsOfBothLanguages) {
    struct Case {
        int language;
        int number;
        const char* text;
    };
    // Language 0 and 1 each have their own table, and a number absent from the chosen one gives
    // "None".
    const Case cases[] = {
        {0, 7, "*** HIBA ! ***"},
        {1, 7, "*** ERROR ! ***"},
        {0, 11, "None"},  // only the English table has 11
        {1, 11, "Clear"},
        {0, 173, "Tumor#1"},  // stored with a leading blank
        {0, 175, "Védendő#1"},
        {1, 176, "OrganAtRisk#2"},
        {1, 104, "National Zentrova Competition 2023   Participant's code:"},  // stored trailing blanks
        {0, 169, "Középérték (Gy)"},
        {1, 171, "Minimum (Gy)"},
        {0, 184, "A meglévő besugárzási program át fog íródni! Folytassuk?  (I/N)"},
        {1, 32, "Irradiation program files (*.sug)|*.sug|All files (*.*)|*.*"},
        {1, 21, ""},  // present and empty
        {1, 9999, "None"},
        {1, 10007, "*** ERROR ! ***"},  // the last four digits name the text
        {1, std::numeric_limits<int>::max(), "None"},
        {2, 7, "None"},  // an unknown language loads nothing
    };
    // Each case builds a fresh table, so no case sees the language chosen by an earlier one.
    for (const Case& c : cases) {
        TextTable t;
        t.choose(c.language);
        EXPECT_EQ(t.textOf(c.number), c.text) << "language " << c.language << " text " << c.number;
    }
}

}  // namespace
}  // namespace beamlab
