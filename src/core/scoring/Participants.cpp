/*
 * Lists the sub-folders of a competition folder as participants and picks, for each, the program
 * file that counts. FindParticipants walks the root, skips the excluded folder, gathers each
 * folder's program files through ProgramFilesIn and chooses the counted one by name or through
 * NewestOf. A folder whose listing fails still yields a participant that carries the reason. The
 * result is sorted by name because directory order is unspecified.
 */
#include "core/scoring/Participants.h"

#include <algorithm>

#include "core/treatment/ProgramFile.h"

namespace beamlab::scoring {
namespace fs = std::filesystem;

namespace {

// An empty `b` never matches, and any error from equivalent (for example a path that does not
// exist) counts as a different folder, so exclusion drops only a folder known to be the same one.
bool SameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return !b.empty() && fs::equivalent(a, b, ec) && !ec;
}

Result<std::vector<fs::path>> ProgramFilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    // An error on opening or advancing ends the loop with `ec` set; a type error for a single
    // entry only skips that entry.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fec;
        if (it->is_regular_file(fec) && IsProgramFileName(it->path().filename().string())) files.push_back(it->path());
    }
    // Half a listing would let an older file be counted as the newest.
    if (ec) return Failure{folder.string() + ": cannot read the folder (" + ec.message() + ")"};
    // Plain string order of the names, so the tie-break in NewestOf and the report's rows follow
    // the same order.
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    return files;
}

// Returns the index of the newest file, or -1 when no file's time can be read; files whose time
// fails are skipped. Example: times 5, 7, 7 for a, b, c give 2.
int NewestOf(const std::vector<fs::path>& files) {
    int newest = -1;
    fs::file_time_type newestTime{};
    for (std::size_t k = 0; k < files.size(); ++k) {
        std::error_code ec;
        const fs::file_time_type t = fs::last_write_time(files[k], ec);
        if (ec) continue;
        // Files are sorted by name, so ">=" lets the later name win a tie.
        if (newest < 0 || t >= newestTime) {
            newest = int(k);
            newestTime = t;
        }
    }
    return newest;
}

}  // namespace

Result<std::vector<Participant>> FindParticipants(const fs::path& root, const std::string& pick,
                                                  const fs::path& exclude) {
    std::vector<Participant> participants;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return Failure{root.string() + ": not a folder"};
    fs::directory_iterator it(root, ec);
    if (ec) return Failure{root.string() + ": cannot read the folder (" + ec.message() + ")"};
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code dec;
        if (!it->is_directory(dec) || SameFolder(it->path(), exclude)) continue;
        Participant p;
        p.name = it->path().filename().string();
        p.folder = it->path();
        Result<std::vector<fs::path>> programs = ProgramFilesIn(p.folder);
        if (!programs) {
            p.noCountedFile = programs.message();
            participants.push_back(std::move(p));
            continue;
        }
        p.programs = std::move(programs).value();
        if (pick.empty()) {
            p.counted = NewestOf(p.programs);
        } else {
            const auto named = std::find_if(p.programs.begin(), p.programs.end(),
                                            [&](const fs::path& f) { return f.filename().string() == pick; });
            if (named != p.programs.end()) p.counted = int(named - p.programs.begin());
        }
        if (p.programs.empty())
            p.noCountedFile = p.folder.string() + ": no program file";
        else if (p.counted < 0 && !pick.empty())
            p.noCountedFile = (p.folder / pick).string() + ": no such file";
        else if (p.counted < 0)
            p.noCountedFile = p.folder.string() + ": no readable program file";
        participants.push_back(std::move(p));
    }
    if (ec) return Failure{root.string() + ": cannot read the folder (" + ec.message() + ")"};
    std::sort(participants.begin(), participants.end(),
              [](const Participant& a, const Participant& b) { return a.name < b.name; });
    return participants;
}

}  // namespace beamlab::scoring
