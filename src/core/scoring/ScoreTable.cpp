/*
 * Renders the scores as CSV text: a fixed header, then one row per score in the given order, with
 * numbers in ExactNumber form.
 */
#include "core/scoring/ScoreTable.h"

#include "core/physics/TissueClasses.h"
#include "core/scoring/ScoreText.h"

namespace beamlab::scoring {

namespace {

std::string Header() {
    std::string h = "participant,file,counted,error,steps,minutes";
    for (const auto region : kRegionNamesEnglish)
        for (const char* what : {"mean", "sd", "min", "max"}) h += "," + CsvField(std::string(region) + " " + what);
    for (const auto region : kRegionNamesEnglish)
        for (const char* what : {"value", "met", "margin"}) h += "," + CsvField(std::string(region) + " " + what);
    return h + ",criteria met,smallest relative margin,rank\n";
}

}  // namespace

std::string ScoresCsv(const std::vector<ProgramScore>& scores) {
    std::string csv = Header();
    for (const ProgramScore& s : scores) {
        csv += CsvField(s.participant) + "," + CsvField(s.file) + "," + (s.counted ? "yes" : "no") + "," +
               CsvField(s.error);
        // With five regions the header has 6 + 20 + 15 + 3 = 44 columns; after the four leading
        // fields, these 40 commas add the remaining 40 empty ones.
        if (!s.ran()) {
            // steps, minutes, 20 statistics, 15 verdict fields, 3 ranking fields
            csv += std::string(2 + 20 + 15 + 3, ',') + "\n";
            continue;
        }
        csv += "," + std::to_string(s.steps) + "," + std::to_string(s.totalMinutes);
        for (const TRegionStats& st : s.evaluation.stats)
            for (double v : {st.Mean, st.StdDev, st.Min, st.Max}) csv += "," + ExactNumber(v);
        for (const CriterionVerdict& v : s.verdicts) {
            // An empty region writes an empty value, yes, and an empty margin: three fields, like
            // any other region.
            if (v.empty)
                csv += ",,yes,";
            else
                csv += "," + ExactNumber(v.value) + "," + (v.met ? "yes" : "no") + "," + ExactNumber(v.margin);
        }
        // The rank is left empty, rather than 0, for a score that takes no part in the ranking.
        csv += "," + std::to_string(s.criteriaMet) + "," + ExactNumber(s.smallestRelativeMargin) + "," +
               (s.ranked() ? std::to_string(s.rank) : "") + "\n";
    }
    return csv;
}

}  // namespace beamlab::scoring
