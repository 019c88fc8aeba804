/*
 * Implements the beamlab-eval command line: runEval prints usage or the version, hands the first
 * argument to a command and turns any failure or exception into one stderr line with exit code 2.
 * The field, run and set-jury-code commands parse their options with parseOptions and check
 * everything before they prepare the output folder and start a headless Simulation. Each of them
 * writes its files only at the end, through the atomic file writers. score and plan are
 * implemented elsewhere, and plan calls back into runEval to write its jury evaluation.
 */
#include "EvalCommands.h"

#include <filesystem>
#include <map>
#include <ostream>
#include <set>

#include "Arguments.h"
#include "HeadlessGui.h"
#include "PlanCommand.h"
#include "ScoreCommand.h"
#include "core/app/JuryCode.h"
#include "core/app/PatientAsset.h"
#include "core/app/ProgramFolders.h"
#include "core/app/Simulation.h"
#include "core/io/AtomicFile.h"
#include "core/io/JpegWriter.h"
#include "core/physics/DoseField.h"
#include "core/treatment/ProgramFile.h"
#include "core/util/NumberFormat.h"
#include "core/util/Version.h"
#include "core/util/VisibleText.h"
#include "render/EvaluationPicture.h"

namespace beamlab::cli {
namespace {

// --help prints this text to stdout and a missing command prints it to stderr; the ranges it names
// are the bounds fieldStep checks.
constexpr const char* kUsage =
    "usage: beamlab-eval field --beam 6mv|15mv|proton [--energy 50..240] [--spread 0..4]\n"
    "                          [--angle -180..180] [--cross-x 0..450] [--cross-y 0..450]\n"
    "                          [--slit 5..30] [--reference] --out DIR\n"
    "       beamlab-eval run FILE.sug [--jury] --out DIR\n"
    "       beamlab-eval set-jury-code CODE [--settings FILE]\n"
    "       beamlab-eval score ROOT --out DIR [--pick NAME.sug] [--threads N]\n"
    "       beamlab-eval plan --out DIR [--max-steps N] [--beams 6mv,15mv,proton] [--seconds S]\n"
    "       beamlab-eval --help | --version\n"
    "\n"
    "field          starts the simulation as the window does, loads the beam set-up as a program\n"
    "               step and writes DIR/dose_rate.csv (Gy/min). --angle, --cross-x and --cross-y\n"
    "               are the positions of the angle and crosshair bars (225 is the room centre).\n"
    "               --reference computes the field with the literal per-pixel algorithm.\n"
    "run            runs an irradiation program as RUN PROGRAM does (--jury: one tick per step)\n"
    "               and writes DIR/patient_dose.csv (Gy), DIR/stats.csv and DIR/evaluation.jpg\n"
    "               (the picture the window's Save evaluation writes).\n"
    "score          runs every program file of every participant folder in ROOT as the jury does,\n"
    "               judges the five criteria and ranks each participant's newest file (or NAME.sug);\n"
    "               writes DIR/scores.csv, DIR/report.html and DIR/<participant>/evaluation.jpg.\n"
    "               A file that fails is a row of the results. Exit 1: a picture was not written.\n"
    "set-jury-code  stores a new jury code as a salted SHA-256 digest in the settings file.\n"
    "               Without --settings it writes the file the window reads: /etc/xdg/BeamLab/\n"
    "               beamlab.ini when that file exists or this program's folder is read-only,\n"
    "               else beamlab.ini beside this program. It prints the file it wrote.\n"
    "plan           searches an irradiation program of at most N steps (default 10) whose jury run\n"
    "               meets the five dose criteria and writes DIR/plan.sug, its jury evaluation (as\n"
    "               run writes it), DIR/verdicts.csv and DIR/plan.txt. Exit code 1: no program\n"
    "               within the limits meets them (the best found is written).\n"
    "Grids have 461 lines (rows y) of 462 values (x), printed with %.17g. Errors: one line on\n"
    "stderr, exit code 2, nothing written.\n";

// Writes the grid with y in the outer loop and x in the inner one, so each CSV line is one row of
// kWidth values. Every value goes through formatExact, the %.17g form, so the numbers read back as
// the same doubles.
std::string gridCsv(const DoseGrid& grid) {
    std::string s;
    // About 12 characters per value are reserved up front (461 × 462 × 12 ≈ 2.6 MB), so the string
    // rarely reallocates while it grows; this is only a hint, and longer values still fit.
    s.reserve(std::size_t(DoseGrid::kWidth) * DoseGrid::kHeight * 12);
    for (int y = 0; y < DoseGrid::kHeight; ++y) {
        for (int x = 0; x < DoseGrid::kWidth; ++x) {
            if (x) s += ',';
            s += formatExact(grid.at(x, y));
        }
        s += '\n';
    }
    return s;
}

// Writes one line for each of the five regions named in kRegionNamesEnglish, with the count and
// the exact mean, standard deviation, minimum and maximum from the evaluation's region statistics.
std::string statsCsv(const Evaluation& ev) {
    std::string s = "region,count,mean,std,min,max\n";
    for (int r = 0; r < 5; ++r) {
        const TRegionStats& st = ev.stats[r];
        s += std::string(kRegionNamesEnglish[r]) + "," + std::to_string(st.Count) + "," + formatExact(st.Mean) + "," +
             formatExact(st.StdDev) + "," + formatExact(st.Min) + "," + formatExact(st.Max) + "\n";
    }
    return s;
}

// Holds the parsed command line: the positionals in their order, one value per valued option and
// the set of flags given. Each command checks how many positionals it got.
struct Options {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
};

// Scans args from index first, which skips the command word. An argument that starts with -- must
// name a valued option, which takes the next argument whatever it looks like, or a flag. A valued
// option given twice fails, a repeated flag does no harm, and a bare -- is an unknown option.
// Example: run a.sug --out --jury takes --jury as the folder and leaves the jury flag unset.
Result<Options> parseOptions(const std::vector<std::string>& args, std::size_t first,
                             const std::set<std::string>& valued, const std::set<std::string>& flags) {
    Options o;
    for (std::size_t i = first; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) == 0) {
            const std::string name = a.substr(2);
            if (valued.count(name)) {
                if (i + 1 >= args.size()) return Failure{a + " needs a value"};
                // emplace keeps the first value and returns false on a repeat, which is how a
                // duplicate is caught.
                if (!o.values.emplace(name, args[++i]).second) return Failure{a + " is given twice"};
            } else if (flags.count(name)) {
                o.flags.insert(name);
            } else {
                return Failure{"unknown option " + a};
            }
        } else {
            o.positional.push_back(a);
        }
    }
    return o;
}

// Callers run this after their other checks, so bad arguments leave no folder behind.
Result<std::filesystem::path> prepareOutDir(const Options& o) {
    const auto it = o.values.find("out");
    if (it == o.values.end()) return Failure{"--out DIR is required"};
    return PrepareOutputFolder(it->second);
}

// Builds the one program step that the field command loads. The beam kind comes from --beam. Each
// of the six integer controls is either its option's value checked against its range or the
// default the window's controls start with (energy 150, spread 2, angle 0, crosshair at the bar
// middle, slit 5).
Result<TProgramStep> fieldStep(const Options& o) {
    if (!o.positional.empty()) return Failure{"unexpected argument '" + o.positional.front() + "'"};
    const auto beam = o.values.find("beam");
    if (beam == o.values.end()) return Failure{"--beam 6mv|15mv|proton is required"};
    TProgramStep step;
    if (beam->second == "6mv")
        step.BeamType = kPhoton6MV;
    else if (beam->second == "15mv")
        step.BeamType = kPhoton15MV;
    else if (beam->second == "proton")
        step.BeamType = kProton;
    else
        return Failure{"--beam: '" + beam->second + "' is not one of 6mv, 15mv, proton"};
    // Binds each option to the step member it sets, so one loop applies both the defaults and the
    // range checks; the reference lets the const table still write into step.
    struct IntOption {
        const char* name;
        int fallback, min, max;
        std::int32_t& field;
    };
    const IntOption options[] = {
        {"energy", 150, 50, 240, step.ProtonEnergy},
        {"spread", 2, 0, 4, step.Spread},
        {"angle", 0, -180, 180, step.AnglePos},
        {"cross-x", ViewGeometry::kCrossReach, 0, 2 * ViewGeometry::kCrossReach, step.CrossXPos},
        {"cross-y", ViewGeometry::kCrossReach, 0, 2 * ViewGeometry::kCrossReach, step.CrossYPos},
        {"slit", 5, 5, 30, step.Slit},
    };
    for (const IntOption& option : options) {
        const auto it = o.values.find(option.name);
        if (it == o.values.end()) {
            option.field = option.fallback;
            continue;
        }
        // The first value that ParseIntArgument rejects ends parsing with its message, and the
        // options after it are not examined.
        const Result<int> value = ParseIntArgument(option.name, it->second, option.min, option.max);
        if (!value) return value.failure();
        option.field = *value;
    }
    // The field command reads only the dose-rate field, so the step carries no irradiation
    // minutes.
    step.Minutes = 0;
    return step;
}

// All arguments are checked and the folder is prepared before the simulation starts, so an error
// costs no computation and writes no file.
Result<int> commandField(const std::vector<std::string>& args, std::ostream&) {
    const Result<Options> o = parseOptions(
        args, 1, {"beam", "energy", "spread", "angle", "cross-x", "cross-y", "slit", "out"}, {"reference"});
    if (!o) return o.failure();
    const Result<TProgramStep> step = fieldStep(*o);
    if (!step) return step.failure();
    const Result<std::filesystem::path> dir = prepareOutDir(*o);
    if (!dir) return dir.failure();

    // Starts up as the window does and only then loads the step, so the beam's dose-rate field
    // reflects this set-up.
    Simulation sim(LoadPatientPicture());
    sim.startUpHeadless();
    sim.LoadStep(*step);
    // Takes a copy: --reference overwrites it with the per-pixel result computed from the same
    // field inputs, and the simulation's own field stays as it was.
    DoseGrid field = sim.beam().DoseRate();
    if (o->flags.count("reference")) ComputeDoseRateFieldLiteral(sim.fieldInputs(), field);
    if (const Result<void> written = WriteFileAtomically(*dir / "dose_rate.csv", gridCsv(field)); !written)
        return written.failure();
    return 0;
}

// The settings file the window reads, as it finds it from the folder of the running executable.
Result<std::filesystem::path> defaultSettingsFile() {
    // Reads the executable's path from /proc/self/exe; if that fails, the current directory is
    // used as its folder.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path folder = ec ? std::filesystem::current_path() : exe.parent_path();
    std::filesystem::path file = JurySettingsTarget(folder, kSystemSettingsFile, ProgramFolderWritable(folder));
    // Only the system settings file gets its parent folder created here; a file beside the program
    // lies in a folder that already exists.
    if (file == kSystemSettingsFile) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) return Failure{file.parent_path().string() + ": cannot create the folder (" + ec.message() + ")"};
    }
    return file;
}

// The code is checked before the settings file is resolved, so a rejected code creates no folder.
// An explicit --settings path is used as given, and no folder is created for it.
Result<int> commandSetJuryCode(const std::vector<std::string>& args, std::ostream& out) {
    const Result<Options> o = parseOptions(args, 1, {"settings"}, {});
    if (!o) return o.failure();
    if (o->positional.size() != 1) return Failure{"set-jury-code needs exactly one code"};
    const std::string& code = o->positional.front();
    if (const Result<void> acceptable = CheckJuryCode(code); !acceptable) return acceptable.failure();
    const auto it = o->values.find("settings");
    const Result<std::filesystem::path> file = it == o->values.end()
                                                   ? defaultSettingsFile()
                                                   : Result<std::filesystem::path>(std::filesystem::path(it->second));
    if (!file) return file.failure();
    if (const Result<void> stored = StoreJuryCode(*file, code); !stored) return stored.failure();
    out << "jury code stored in " << file->string() << "\n";
    return 0;
}

// Reads and checks the program file before preparing the output folder. It then runs the program
// headless in window or jury mode, evaluates the result and renders the evaluation picture, and
// only after all that writes the three outputs.
Result<int> commandRun(const std::vector<std::string>& args, std::ostream&) {
    const Result<Options> o = parseOptions(args, 1, {"out"}, {"jury"});
    if (!o) return o.failure();
    if (o->positional.size() != 1) return Failure{"run needs exactly one program file"};
    const Result<std::vector<TProgramStep>> file = ReadProgramFile(o->positional.front());
    if (!file) return file.failure();
    // An empty file loads as an empty program; its untouched patient is no result to report.
    if (file->empty()) return Failure{o->positional.front() + ": no steps"};
    const Result<std::filesystem::path> dir = prepareOutDir(*o);
    if (!dir) return dir.failure();

    Simulation sim(LoadPatientPicture());
    sim.startUpHeadless();
    // With --jury the run takes one tick per step; without it the run follows the window's RUN
    // PROGRAM.
    sim.setJuryMode(o->flags.count("jury") > 0);
    sim.replaceProgram(*file);
    sim.runProgramHeadless();
    sim.evaluate();

    // Fonts need a GUI application object; the headless tool uses the offscreen platform.
    const HeadlessGui gui;
    // Rendering the evaluation picture needs the gui object alive, which is why gui is declared
    // just before this and lives to the end of the function.
    const Picture picture = render::ToPicture(render::RenderEvaluationPicture(
        &sim.evaluation().RegionEvaluation(), sim.texts(), sim.evaluation().DoseCriteria()));
    const std::vector<unsigned char> jpeg = EncodeJpeg(picture, 90);
    // All three are replaced together or not at all: the usage promises "nothing written".
    const Result<void> written = WriteFilesAtomically(
        {{*dir / "patient_dose.csv", gridCsv(sim.irradiation().PatientDose())},
         {*dir / "stats.csv", statsCsv(sim.evaluation().RegionEvaluation())},
         {*dir / "evaluation.jpg", std::string(reinterpret_cast<const char*>(jpeg.data()), jpeg.size())}});
    if (!written) return written.failure();
    return 0;
}

// args is never empty here, because runEval answers an empty list itself. runScore returns a plain
// exit code that becomes a successful Result, so its own error lines and codes pass through
// unchanged.
Result<int> runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // --version is recognised only as the first argument.
    if (args[0] == "--version") {
        out << "beamlab-eval " << ProgramVersion() << "\n";
        return 0;
    }
    if (args[0] == "field") return commandField(args, out);
    if (args[0] == "run") return commandRun(args, out);
    if (args[0] == "set-jury-code") return commandSetJuryCode(args, out);
    if (args[0] == "score") return runScore(args, out, err);
    if (args[0] == "plan") return commandPlan(args, out, err);
    return Failure{"unknown command '" + args[0] + "' (try --help)"};
}

}  // namespace

// The exit code is 0 on success and 2 for any failure reported with one line on stderr. A command
// can also return another code of its own, such as 1 from plan or score.
int runEval(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Asked-for help is output; usage after a mistake is a diagnostic.
    if (args.empty()) {
        err << kUsage;
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        out << kUsage;
        return 0;
    }
    // Arguments are echoed in messages; a newline in one must not split the line.
    try {
        // A failed Result becomes the one stderr line; a successful one carries the command's exit
        // code, which may be nonzero.
        const Result<int> code = runCommand(args, out, err);
        if (code) return *code;
        err << "beamlab-eval: " << VisibleText(code.message()) << "\n";
    } catch (const std::exception& e) {
        // Not outside input (memory, a fault of the program): still one line and the usage error code.
        err << "beamlab-eval: " << VisibleText(e.what()) << "\n";
    }
    // Both the failure path and the exception path end here with the usage error code.
    return 2;
}

}  // namespace beamlab::cli
