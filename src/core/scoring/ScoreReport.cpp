/*
 * Builds the HTML report, writes it together with the CSV table, and formats the command line and
 * date shown in it. ReportHtml stacks a header, RankingTable, the notes and FilesTable. The tables
 * build their cells with ProgramLink, CriterionHeading and VerdictCell, and every text taken from
 * a score or from ReportInfo passes through HtmlEscape before it enters the page. Links are
 * relative to the output folder, so the report works when opened from there.
 */
#include "core/scoring/ScoreReport.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "core/physics/TissueClasses.h"
#include "core/scoring/CompetitionScoring.h"
#include "core/scoring/Ranking.h"
#include "core/scoring/ScoreTable.h"
#include "core/scoring/ScoreText.h"
#include "core/treatment/ProgramFile.h"

namespace beamlab::scoring {
namespace fs = std::filesystem;

namespace {

// The cell classes met, failed and error defined here are the ones that VerdictCell, RankingTable
// and FilesTable put on their cells.
constexpr const char* kStyle = R"(
body { font: 14px/1.4 "Liberation Sans", Arial, sans-serif; margin: 24px; color: #222; }
h1 { font-size: 22px; margin: 0 0 4px; }
h2 { font-size: 17px; margin: 24px 0 6px; }
p.meta { color: #555; margin: 2px 0; }
code { font: 13px "Liberation Mono", monospace; background: #f2f2f2; padding: 1px 4px; }
table { border-collapse: collapse; }
th, td { border: 1px solid #bbb; padding: 4px 8px; text-align: left; vertical-align: top; }
th { background: #e8e8e8; font-weight: bold; }
td.num { text-align: right; }
td.met { background: #c9efc9; color: #0b4d0b; }
td.failed { background: #f7c6c6; color: #7a0b0b; }
td.error { background: #fff1c2; }
span.margin { font-size: 12px; white-space: nowrap; }
td.met, td.failed { white-space: nowrap; }
p.note { color: #444; max-width: 64em; }
)";

std::string ProgramLink(const ProgramScore& s, const ReportInfo& info) {
    // Without a working folder to resolve against, the paths are related as they were given.
    const auto absolute = [](const fs::path& p) {
        std::error_code ec;
        const fs::path whole = fs::absolute(p, ec);
        return (ec ? p : whole).lexically_normal();
    };
    const fs::path file = absolute(s.path);
    const fs::path out = absolute(info.outDir);
    const fs::path relative = file.lexically_relative(out);
    const std::string url =
        relative.empty() ? "file://" + UrlOfPath(file.generic_string()) : UrlOfPath(relative.generic_string());
    return "<a href=\"" + HtmlEscape(url) + "\">" + HtmlEscape(s.file) + "</a>";
}

// The heading states the criterion. For a region judged as "at least", its minimum must reach the
// dose; otherwise the dose at `c.second` percent of the volume must stay at or below `c.first`.
std::string CriterionHeading(int region, const DoseCriterion& c) {
    const std::string dose = FixedNumber(c.first, 0) + "&nbsp;Gy";
    const std::string rule = SenseOfRegion(region) == CriterionSense::AtLeast
                                 ? "min &ge; " + dose
                                 : "at " + FixedNumber(c.second, 0) + "&nbsp;% &le; " + dose;
    return "<th>" + HtmlEscape(kRegionNamesEnglish[std::size_t(region)]) + "<br><span class=\"margin\">" + rule +
           "</span></th>";
}

std::string VerdictCell(const CriterionVerdict& v) {
    // An empty region is shown green as met, matching the yes in the CSV.
    if (v.empty) return "<td class=\"met\">no pixels</td>";
    // Only a positive margin gets a written plus; a negative one carries its own minus from
    // FixedNumber, and zero gets no sign.
    const std::string sign = v.margin > 0 ? "+" : "";
    return std::string("<td class=\"") + (v.met ? "met" : "failed") + "\">" + (v.met ? "&#10003; " : "&#10007; ") +
           FixedNumber(v.value, 2) + "&nbsp;Gy<br><span class=\"margin\">margin " + sign + FixedNumber(v.margin, 2) +
           "&nbsp;Gy</span></td>";
}

std::string RankingTable(const std::vector<ProgramScore>& scores, const ReportInfo& info) {
    std::vector<const ProgramScore*> rows;
    for (const ProgramScore& s : scores)
        if (s.counted) rows.push_back(&s);
    // Ranked files by rank, then the participants whose counted file did not run.
    std::stable_sort(rows.begin(), rows.end(), [](const ProgramScore* a, const ProgramScore* b) {
        // Unranked rows get the key 2^30, larger than any rank, so they follow the ranked ones;
        // the stable sort keeps participant order among them.
        return (a->ranked() ? a->rank : 1 << 30) < (b->ranked() ? b->rank : 1 << 30);
    });
    std::string h = "<table class=\"ranking\">\n<tr><th>Rank</th><th>Participant</th><th>Program</th><th>Met</th>";
    for (int r = 0; r < kRegionCount; ++r) h += CriterionHeading(r, info.criteria[std::size_t(r)]);
    h += "<th>Smallest relative margin</th><th>Time (min)</th><th>Evaluation</th></tr>\n";
    for (const ProgramScore* s : rows) {
        h += "<tr><td class=\"num\">" + (s->ranked() ? std::to_string(s->rank) : std::string("&ndash;")) + "</td><td>" +
             HtmlEscape(s->participant) + "</td><td>" + (s->file.empty() ? "" : ProgramLink(*s, info)) + "</td>";
        if (!s->ran()) {
            // The error spans Met, the region columns, margin, time and evaluation, hence
            // kRegionCount + 4 cells, so the row keeps the table's width.
            h += "<td class=\"error\" colspan=\"" + std::to_string(kRegionCount + 4) + "\">" + HtmlEscape(s->error) +
                 "</td></tr>\n";
            continue;
        }
        h += "<td class=\"num\">" + std::to_string(s->criteriaMet) + "/5</td>";
        for (const CriterionVerdict& v : s->verdicts) h += VerdictCell(v);
        // The relative margin is shown as a percentage with one decimal: 0.123 becomes 12.3 %.
        h += "<td class=\"num\">" + FixedNumber(100 * s->smallestRelativeMargin, 1) + "&nbsp;%</td><td class=\"num\">" +
             std::to_string(s->totalMinutes) + "</td><td>";
        // Without a picture error, the link points at the picture's path under the output folder
        // and is relative, like the program links.
        if (s->pictureError.empty()) {
            const std::string url = UrlOfPath(EvaluationPicturePath(s->participant).generic_string());
            h += "<a href=\"" + HtmlEscape(url) + "\">evaluation.jpg</a>";
        } else {
            h += HtmlEscape(s->pictureError);
        }
        h += "</td></tr>\n";
    }
    return h + "</table>\n";
}

// Lists every score, counted or not, in the order given; rows that did not run leave steps and
// time blank and show the error.
std::string FilesTable(const std::vector<ProgramScore>& scores, const ReportInfo& info) {
    std::string h =
        "<table class=\"files\">\n<tr><th>Participant</th><th>Program</th><th>Counted</th><th>Steps</th>"
        "<th>Time (min)</th><th>Result</th></tr>\n";
    for (const ProgramScore& s : scores) {
        h += "<tr><td>" + HtmlEscape(s.participant) + "</td><td>" + (s.file.empty() ? "" : ProgramLink(s, info)) +
             "</td><td>" + (s.counted ? "yes" : "no") + "</td>";
        if (!s.ran()) {
            h += "<td></td><td></td><td class=\"error\">" + HtmlEscape(s.error) + "</td></tr>\n";
            continue;
        }
        h += "<td class=\"num\">" + std::to_string(s.steps) + "</td><td class=\"num\">" +
             std::to_string(s.totalMinutes) + "</td><td>" + std::to_string(s.criteriaMet) + " of 5 criteria met" +
             (s.ranked() ? ", rank " + std::to_string(s.rank) : std::string()) + "</td></tr>\n";
    }
    return h + "</table>\n";
}

}  // namespace

// The style is inline, and the values of ReportInfo are escaped before they enter the page.
std::string ReportHtml(const std::vector<ProgramScore>& scores, const ReportInfo& info) {
    std::string h =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>BeamLab scoring</title>\n<style>" +
        std::string(kStyle) + "</style>\n</head>\n<body>\n";
    h += "<h1>BeamLab &ndash; scoring of the competition</h1>\n";
    h += "<p class=\"meta\">Competition folder: " + HtmlEscape(info.root.string()) + "</p>\n";
    h += "<p class=\"meta\">Scored: " + HtmlEscape(info.date) + "</p>\n";
    h += "<p class=\"meta\">Command: <code>" + HtmlEscape(info.command) + "</code></p>\n";
    h += "<h2>Ranking</h2>\n" + RankingTable(scores, info);
    h += "<p class=\"note\">Each program ran as the jury runs it: on an unirradiated patient, one tick per step. A "
         "criterion cell shows the value judged &ndash; a tumour's minimum dose; for the other regions the dose "
         "where the region's dose-volume curve meets the criterion's volume &ndash; and the margin, how far it lies "
         "on the good side of the criterion dose (negative: failed). A value exactly at the criterion dose meets "
         "it.</p>\n";
    h += "<p class=\"note\"><b>Ranking rule.</b> " + HtmlEscape(kRankingRule) + "</p>\n";
    h += "<h2>Every program file</h2>\n" + FilesTable(scores, info);
    h += "</body>\n</html>\n";
    return h;
}

// Both contents are built before anything is written, and WriteFilesAtomically then receives the
// two files together.
Result<void> WriteScoreTables(const std::vector<ProgramScore>& scores, const ReportInfo& info) {
    return WriteFilesAtomically(
        {{info.outDir / "scores.csv", ScoresCsv(scores)}, {info.outDir / "report.html", ReportHtml(scores, info)}});
}

// Arguments made only of the listed characters go unquoted. Any other argument, and an empty one,
// is single-quoted with each quote written as '\'', so it's becomes 'it'\''s'.
std::string ReportCommandLine(const std::vector<std::string>& args) {
    std::string line = "beamlab-eval";
    for (const std::string& a : args) {
        const bool plain = !a.empty() && a.find_first_not_of(
                                             "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                             "0123456789-_./=+:,@%") == std::string::npos;
        if (plain) {
            line += " " + a;
            continue;
        }
        line += " '";
        for (char c : a) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
        line += "'";
    }
    return line;
}

// Uses UTC so the shown time does not depend on the machine's zone; the 23-character result fits
// the 32-byte buffer.
std::string ReportDateNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return buf;
}

}  // namespace beamlab::scoring
