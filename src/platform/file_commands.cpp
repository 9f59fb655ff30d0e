#include "platform/file_commands.h"

#include "platform/atomic_file.h"
#include "platform/mapped_memory.h"
#include "platform/program_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace platform {

namespace {

CommandStatus refused(std::string english, std::string german) {
    return {CommandResult::refused, std::move(english), std::move(german)};
}
CommandStatus failed(std::string english, std::string german) {
    return {CommandResult::failed, std::move(english), std::move(german)};
}

bool is_blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

bool is_named_in(const std::string& name, const std::vector<std::string>& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool ends_with(const std::string& name, const std::string& tail) {
    return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

CommandStatus check_delete_folder(const std::string& folder, DeleteScope scope) {
    if (folder.empty() || is_blank(folder))
        return refused("no folder given for a delete", "kein Verzeichnis zum Loeschen angegeben");
    if (folder[0] != '/')
        return refused("refusing to delete in a relative folder: " + folder,
                       "Loeschen in einem relativen Verzeichnis verweigert: " + folder);
    const std::string real = resolved_path(folder);
    if (real.empty() || !fs::is_directory(real))
        return refused("refusing to delete in a missing folder: " + folder,
                       "Loeschen in einem nicht vorhandenen Verzeichnis verweigert: " + folder);
    if (real == "/")
        return refused("refusing to delete in the root folder", "Loeschen im Wurzelverzeichnis verweigert");
    const std::string home = home_folder();
    if (!home.empty() && real == home)
        return refused("refusing to delete in the home folder: " + folder,
                       "Loeschen im Benutzerverzeichnis verweigert: " + folder);
    const std::string program = resolved_path(program_folder());
    if (scope == DeleteScope::working_directory) {
        if (real != program)
            return refused("the working directory is the program folder, not " + folder,
                           "Das Arbeitsverzeichnis ist das Programmverzeichnis, nicht " + folder);
    } else if (real == program) {
        return refused("refusing to delete in the program folder: " + folder,
                       "Loeschen im Programmverzeichnis verweigert: " + folder);
    }
    return {};
}

namespace {

// A read or write of up to `bytes`, repeated where a signal cut it short: the bytes
// done, or -1 with errno set.
template <class Transfer>
ssize_t whole_transfer(Transfer transfer, std::size_t bytes) {
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t got = transfer(done, bytes - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

// Copies the bytes of `source` into `target`, a file this process made, which it
// empties first, and gives it the source's permissions; false with errno set. The
// bytes go in writes of a whole huge page each from the start of the file: the kernel
// then keeps the copy's page cache in pages of that size, and a converter that maps its
// working copy (the deck of a million-element model) maps it with a few dozen huge
// pages in place of tens of thousands of small ones, each of which costs a fault on a
// virtual machine.
bool copy_bytes(const std::string& source, const std::string& target) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return false;
    struct stat status {};
    int error = ::fstat(in, &status) != 0 ? errno : S_ISREG(status.st_mode) ? 0 : EINVAL;
    const int out = error == 0 ? ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW) : -1;
    if (error == 0 && out < 0) error = errno;
    // A small file in a small buffer; a large one through one huge page.
    const std::size_t size = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
    const bool huge = size >= huge_page_size;
    const std::size_t chunk = huge ? huge_page_size : std::max<std::size_t>(size, 4096);
    char* buffer = nullptr;
    if (error == 0) {
        buffer = static_cast<char*>(huge ? map_huge_pages(chunk) : std::malloc(chunk));
        if (buffer == nullptr) error = ENOMEM;
    }
    while (error == 0) {
        const ssize_t got =
            whole_transfer([&](std::size_t at, std::size_t left) { return ::read(in, buffer + at, left); }, chunk);
        if (got < 0) error = errno;
        if (got <= 0) break;
        const std::size_t bytes = static_cast<std::size_t>(got);
        const ssize_t put =
            whole_transfer([&](std::size_t at, std::size_t left) { return ::write(out, buffer + at, left); }, bytes);
        // A write that stops short without a reason met the end of the room it may use.
        if (put < 0 || static_cast<std::size_t>(put) != bytes) error = put < 0 ? errno : ENOSPC;
    }
    if (huge)
        unmap_memory(buffer, chunk);
    else
        std::free(buffer);
    if (error == 0 && ::fchmod(out, status.st_mode & 07777) != 0) error = errno;
    if (out >= 0 && ::close(out) != 0 && error == 0) error = errno;
    ::close(in);
    errno = error;
    return error == 0;
}

// Copies `source` into a new temporary file beside `target_path` (a file this call
// creates, never an entry that was there before), keeping the source's time; on
// success `temporary` names the complete copy.
CommandStatus stage_copy(const std::string& source, const fs::path& target_path, std::string& temporary) {
    std::error_code ec;
    // The reason ends the message: a full disk says "No space left on device".
    const auto not_copied = [&](const std::string& reason) {
        return failed("cannot copy " + source + " to " + target_path.string() + ": " + reason,
                      "Kopieren von " + source + " nach " + target_path.string() + " nicht moeglich: " + reason);
    };
    const std::string created = create_temporary_beside(target_path.string());
    if (created.empty()) return not_copied(error_reason(errno));
    if (!copy_bytes(source, created)) {
        const std::string reason = error_reason(errno);
        fs::remove(created, ec);
        return not_copied(reason);
    }
    const fs::file_time_type modified = fs::last_write_time(source, ec);
    if (!ec) fs::last_write_time(created, modified, ec);
    if (ec) {
        fs::remove(created, ec);
        return failed("cannot keep the time of " + source, "Zeitstempel von " + source + " nicht uebernommen");
    }
    temporary = created;
    return {};
}

CommandStatus put_in_place(const std::string& temporary, const fs::path& target_path) {
    std::error_code ec;
    fs::rename(temporary, target_path, ec);
    if (ec) {
        const std::string reason = ec.message();
        fs::remove(temporary, ec);
        return failed("cannot replace " + target_path.string() + ": " + reason,
                      target_path.string() + " kann nicht ersetzt werden: " + reason);
    }
    return {};
}

// "<name>.tmp": the temporary file of a write that never finished.
bool is_temporary_name(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
}

// What stands beside a target of copy_file_set while its set is replaced: the new
// file's complete copy (named as create_temporary_beside names it) and the old file
// moved aside, the saved copy that puts the old set back.
fs::path staged_name(const fs::path& target) { return fs::path(target.string() + ".tmp"); }
fs::path saved_name(const fs::path& target) { return fs::path(target.string() + ".old.tmp"); }

// A marker line: the name, a tab, and whether the copy replaces an old file there or
// adds one where none stood. A line without the word (an older marker) tells neither.
const char* const replaces_word = "replaces";
const char* const adds_word = "adds";

enum class OldFile { stood, none, unknown };

struct MarkedName {
    std::string name;
    OldFile old_file;
};

// The names of a marker file; false when it is not there or cannot be read.
bool read_marker(const fs::path& path, std::vector<MarkedName>& names) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) return false;
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const std::size_t tab = line.find('\t');
        const std::string word = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        OldFile old_file = OldFile::unknown;
        if (word == replaces_word) old_file = OldFile::stood;
        if (word == adds_word) old_file = OldFile::none;
        names.push_back({line.substr(0, tab), old_file});
    }
    return true;
}

bool entry_exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

CommandStatus copy_file(const std::string& source, const std::string& target) {
    std::error_code ec;
    if (!fs::is_regular_file(source, ec))
        return failed("cannot copy, no such file: " + source, "Kopieren nicht moeglich, Datei fehlt: " + source);
    fs::path target_path = target;
    if (fs::is_directory(target_path, ec)) target_path /= fs::path(source).filename();
    if (fs::exists(target_path, ec) && fs::equivalent(source, target_path, ec)) return {};
    std::string temporary;
    CommandStatus status = stage_copy(source, target_path, temporary);
    if (!status.ok()) return status;
    return put_in_place(temporary, target_path);
}

CommandStatus copy_file_set(const std::string& source_folder, const std::string& target_folder,
                            const std::vector<std::string>& names, std::string& failed_name,
                            const std::string& marker) {
    std::vector<std::pair<std::string, fs::path>> staged;
    const auto drop_staged = [&staged](std::size_t from) {
        std::error_code ec;
        for (std::size_t k = from; k < staged.size(); ++k) fs::remove(staged[k].first, ec);
    };
    for (const std::string& name : names) {
        const std::string source = (fs::path(source_folder) / name).string();
        const fs::path target = fs::path(target_folder) / name;
        std::error_code ec;
        CommandStatus status;
        std::string temporary;
        if (!fs::is_regular_file(source, ec))
            status = failed("cannot copy, no such file: " + source, "Kopieren nicht moeglich, Datei fehlt: " + source);
        else if (fs::is_directory(fs::symlink_status(target, ec)))
            // A folder under a name of the set would stop the renames half-way: none starts.
            status = failed("cannot replace " + target.string() + ", a folder has that name",
                            target.string() + " kann nicht ersetzt werden, ein Verzeichnis traegt den Namen");
        else
            status = stage_copy(source, target, temporary);
        if (!status.ok()) {
            drop_staged(0);
            failed_name = name;
            return status;
        }
        staged.emplace_back(temporary, target);
    }
    // Every copy is complete: the renames below only swap names within one folder.
    // The marker stands while they run: a set that a kill leaves half replaced is
    // known as such and is never taken for a whole one.
    const std::string marker_path = marker.empty() ? std::string() : (fs::path(target_folder) / marker).string();
    if (!marker_path.empty()) {
        std::string list;
        for (const auto& [temporary, target] : staged)
            list += target.filename().string() + "\t" + (entry_exists(target) ? replaces_word : adds_word) + "\n";
        if (!write_file_atomically(marker_path, list)) {
            drop_staged(0);
            failed_name = marker;
            return failed("cannot write " + marker_path, marker_path + " kann nicht geschrieben werden");
        }
    }
    // Each old file is moved aside before its new one takes the name, so that any
    // failure puts the whole old set back.
    std::vector<std::pair<fs::path, bool>> replaced;  // target, whether an old file was moved aside
    const auto put_back = [&replaced] {
        std::error_code ec;
        for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) {
            if (it->second)
                fs::rename(saved_name(it->first), it->first, ec);
            else
                fs::remove(it->first, ec);
        }
    };
    for (std::size_t k = 0; k < staged.size(); ++k) {
        const fs::path& target = staged[k].second;
        std::error_code ec;
        const bool had_old = entry_exists(target);
        bool done = true;
        if (had_old) {
            fs::rename(target, saved_name(target), ec);
            done = !ec;
        }
        if (done) {
            fs::rename(staged[k].first, target, ec);
            if (ec && had_old) fs::rename(saved_name(target), target, ec);
            done = !ec;
        }
        if (!done) {
            // The old set first, the marker next, the staged copies last: a kill on
            // the way leaves a marker only beside what restore_cut_file_set can read.
            put_back();
            if (!marker_path.empty()) fs::remove(marker_path, ec);
            drop_staged(k);
            failed_name = names[k];
            return failed("cannot replace " + target.string(), target.string() + " kann nicht ersetzt werden");
        }
        replaced.emplace_back(target, had_old);
    }
    // The new set stands whole once the marker is gone; only then do the saved copies go.
    std::error_code ec;
    if (!marker_path.empty()) fs::remove(marker_path, ec);
    for (const auto& [target, had_old] : replaced)
        if (had_old) fs::remove(saved_name(target), ec);
    return {};
}

CutFileSet restore_cut_file_set(const std::string& target_folder, const std::string& marker) {
    const fs::path marker_path = fs::path(target_folder) / marker;
    std::vector<MarkedName> names;
    if (marker.empty() || !read_marker(marker_path, names)) return CutFileSet::none;
    // Every name is judged before anything is touched: a set that cannot be put back
    // whole stays as it is, the marker with it, so that nobody takes it for a whole one.
    enum class Step { put_back_saved, remove_added, keep };
    std::vector<Step> steps;
    for (const MarkedName& marked : names) {
        const fs::path target = fs::path(target_folder) / marked.name;
        if (marked.name.empty() || marked.name.find('/') != std::string::npos) return CutFileSet::kept;
        if (entry_exists(saved_name(target)))
            steps.push_back(Step::put_back_saved);
        else if (marked.old_file == OldFile::none)
            steps.push_back(Step::remove_added);  // the old set had no file of that name
        else if (entry_exists(staged_name(target)))
            steps.push_back(Step::keep);  // not reached by the renames: the old file stands
        else
            return CutFileSet::kept;  // its saved copy is gone
    }
    for (std::size_t k = 0; k < names.size(); ++k) {
        const fs::path target = fs::path(target_folder) / names[k].name;
        std::error_code ec, probe;
        if (steps[k] == Step::put_back_saved) fs::rename(saved_name(target), target, ec);
        // A folder made there since is nobody's new file.
        if (steps[k] == Step::remove_added && entry_exists(target) &&
            !fs::is_directory(fs::symlink_status(target, probe)))
            fs::remove(target, ec);
        if (ec) return CutFileSet::kept;
    }
    std::error_code ec;
    fs::remove(marker_path, ec);
    for (const MarkedName& marked : names) fs::remove(staged_name(fs::path(target_folder) / marked.name), ec);
    return CutFileSet::restored;
}

CommandStatus remove_stale_temporaries(const std::string& folder, const std::string& marker) {
    std::error_code ec;
    std::vector<MarkedName> cut_set;
    if (!marker.empty()) read_marker(fs::path(folder) / marker, cut_set);
    const auto belongs_to_cut_set = [&cut_set](const std::string& name) {
        for (const MarkedName& marked : cut_set)
            if (name == staged_name(marked.name).string() || name == saved_name(marked.name).string()) return true;
        return false;
    };
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // A link under such a name goes too: removing it never touches its target.
        if (!is_temporary_name(name) || entry.is_directory(ec) || belongs_to_cut_set(name)) continue;
        fs::remove(entry.path(), ec);
        if (ec) return failed("cannot remove " + entry.path().string(), entry.path().string() + " nicht loeschbar");
    }
    if (ec) return failed("cannot read folder " + folder, "Verzeichnis " + folder + " nicht lesbar");
    return {};
}

CommandStatus copy_folder_files(const std::string& source_folder, const std::string& target_folder,
                                const std::vector<std::string>& leave_out) {
    std::error_code ec;
    if (!fs::is_directory(source_folder, ec))
        return failed("no such folder: " + source_folder, "Verzeichnis fehlt: " + source_folder);
    if (!fs::is_directory(target_folder, ec))
        return failed("no such folder: " + target_folder, "Verzeichnis fehlt: " + target_folder);
    // Targets this call made: a copy that fails part-way (a full disk) takes them
    // away again, so that no half project stays behind.
    std::vector<fs::path> created;
    const auto remove_created = [&created] {
        std::error_code ignored;
        for (const fs::path& path : created) fs::remove(path, ignored);
    };
    for (const auto& entry : fs::directory_iterator(source_folder, ec)) {
        if (!entry.is_regular_file(ec) || is_named_in(entry.path().filename().string(), leave_out)) continue;
        const fs::path target = fs::path(target_folder) / entry.path().filename();
        std::error_code exists_error;
        const bool is_new = !fs::exists(fs::symlink_status(target, exists_error));
        CommandStatus status = copy_file(entry.path().string(), target.string());
        if (!status.ok()) {
            remove_created();
            return status;
        }
        if (is_new) created.push_back(target);
    }
    if (ec) {
        remove_created();
        return failed("cannot read folder " + source_folder, "Verzeichnis " + source_folder + " nicht lesbar");
    }
    return {};
}

namespace {

template <class Wanted>
CommandStatus delete_files_if(const std::string& folder, DeleteScope scope, Wanted wanted) {
    CommandStatus guard = check_delete_folder(folder, scope);
    if (!guard.ok()) return guard;
    std::error_code ec;
    std::vector<fs::path> doomed;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec) && wanted(entry.path().filename().string())) doomed.push_back(entry.path());
    }
    if (ec) return failed("cannot read folder " + folder, "Verzeichnis " + folder + " nicht lesbar");
    for (const fs::path& path : doomed) {
        fs::remove(path, ec);
        if (ec) return failed("cannot delete " + path.string(), path.string() + " kann nicht geloescht werden");
    }
    return {};
}

}  // namespace

CommandStatus delete_files_with_extension(const std::string& folder, const std::string& extension, DeleteScope scope) {
    if (extension.empty() || extension.find('/') != std::string::npos)
        return refused("no valid extension given for a delete", "keine gueltige Endung zum Loeschen angegeben");
    const std::string tail = "." + extension;
    return delete_files_if(
        folder, scope, [&](const std::string& name) { return name.size() > tail.size() - 1 && ends_with(name, tail); });
}

CommandStatus delete_folder_files(const std::string& folder, DeleteScope scope,
                                  const std::vector<std::string>& leave_out) {
    return delete_files_if(folder, scope, [&](const std::string& name) { return !is_named_in(name, leave_out); });
}

CommandStatus delete_file(const std::string& path) {
    std::error_code ec;
    if (path.empty()) return refused("no file given for a delete", "keine Datei zum Loeschen angegeben");
    if (fs::is_directory(path, ec))
        return refused("refusing to delete a folder: " + path, "Loeschen eines Verzeichnisses verweigert: " + path);
    fs::remove(path, ec);
    if (ec) return failed("cannot delete " + path, path + " kann nicht geloescht werden");
    return {};
}

bool folder_is_writable(const std::string& folder) {
    if (!folder_exists(folder)) return false;
    std::string probe = (fs::path(folder) / ".vykwrite-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool folder_exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool file_exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

std::string in_folder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string current_folder() {
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    return ec ? std::string() : here.string();
}

}  // namespace platform
