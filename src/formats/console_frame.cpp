#include "formats/console_frame.h"

#include "formats/dimension_file.h"
#include "formats/project_file_names.h"
#include "platform/file_commands.h"
#include "formats/state_files.h"
#include "platform/input_file.h"
#include "platform/lock_file.h"
#include "platform/output_file.h"
#include "platform/program_folder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <thread>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace console_frame {

namespace {

bool german(int language) { return language == language_german; }

std::string read_whole(const std::string& path) {
    if (!platform::input_file_refusal(path).empty()) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The log's text and time of its last change, to tell whether a run wrote it.
struct LogState {
    std::string text;
    std::filesystem::file_time_type written{};
    bool operator==(const LogState& o) const { return text == o.text && written == o.written; }
};

LogState log_state(const std::string& path) {
    LogState state;
    if (path.empty()) return state;
    std::error_code ec;
    state.written = std::filesystem::last_write_time(path, ec);
    state.text = read_whole(path);
    return state;
}

// Passes everything the run writes to standard output on unchanged, and keeps the
// error lines of it: programs whose log is their standard output (the caller redirects
// it) report their errors there.
class OutputTee {
public:
    OutputTee(int closing_lines, bool untouched) : closing_lines_(closing_lines) {
        if (untouched) {
            drop_reader_output();
            return;
        }
        std::cout.flush();
        std::fflush(stdout);
        int ends[2];
        if (saved_for_reader_ < 0) return;
        if (pipe(ends) != 0) {
            drop_reader_output();
            return;
        }
        saved_ = dup(STDOUT_FILENO);
        if (saved_ < 0 || dup2(ends[1], STDOUT_FILENO) < 0) {
            close(ends[0]);
            close(ends[1]);
            if (saved_ >= 0) close(saved_);
            saved_ = -1;
            drop_reader_output();
            return;
        }
        close(ends[1]);
        reader_ = std::thread([this, source = ends[0]] { pass_on(source); });
    }
    ~OutputTee() { finish(); }
    OutputTee(const OutputTee&) = delete;
    OutputTee& operator=(const OutputTee&) = delete;

    // Ends the tee; the error lines are complete afterwards.
    const std::vector<std::string>& finish() {
        if (saved_ < 0) return errors_;
        std::cout.flush();
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);  // the pipe's last writer goes: the reader sees its end
        close(saved_);
        saved_ = -1;
        if (reader_.joinable()) reader_.join();
        close(saved_for_reader_);
        saved_for_reader_ = -1;
        return errors_;
    }

private:
    void drop_reader_output() {
        close(saved_for_reader_);
        saved_for_reader_ = -1;
    }
    void pass_on(int source) {
        char buffer[4096];
        std::string line;
        for (;;) {
            const ssize_t n = read(source, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t done = 0; done < n;) {
                const ssize_t w = write(saved_for_reader_, buffer + done, static_cast<std::size_t>(n - done));
                if (w <= 0) break;
                done += w;
            }
            for (ssize_t k = 0; k < n; ++k) {
                if (buffer[k] != '\n') {
                    if (line.size() < 4096) line += buffer[k];
                    continue;
                }
                keep(line);
                line.clear();
            }
        }
        keep(line);
        close(source);
    }
    void keep(std::string line) {
        std::vector<std::string> found = error_lines(line);
        errors_.insert(errors_.end(), found.begin(), found.end());
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (closing_lines_ <= 0 || line.empty()) return;
        closing_.push_back(line);
        if (static_cast<int>(closing_.size()) > closing_lines_) closing_.erase(closing_.begin());
    }

public:
    // The last lines the run wrote (after finish).
    const std::vector<std::string>& closing() const { return closing_; }

private:
    int saved_ = -1;
    int saved_for_reader_ = dup(STDOUT_FILENO);
    std::thread reader_;
    std::vector<std::string> errors_;
    int closing_lines_ = 0;
    std::vector<std::string> closing_;
};

bool asks_for_help(int argc, char** argv) {
    for (int k = 1; k < argc; ++k) {
        const std::string_view word = argv[k] ? argv[k] : "";
        if (word == "--help" || word == "-h") return true;
    }
    return false;
}

bool accepts(const std::vector<std::string>& choices, const std::string& word) {
    for (const std::string& choice : choices) {
        if (!choice.empty() && choice.back() == '*') {
            if (word.compare(0, choice.size() - 1, choice, 0, choice.size() - 1) == 0) return true;
        } else if (word == choice) {
            return true;
        }
    }
    return false;
}

// "-x" or "--x": an option, where a negative number ("-1", "-.5") is none.
bool looks_like_option(const std::string& word) {
    return word.size() > 1 && word[0] == '-' && !(std::isdigit(static_cast<unsigned char>(word[1])) || word[1] == '.');
}

// Who holds the run lock, for the run that is refused: the program and its process.
std::string busy_text(const std::string& holder, int language) {
    const bool de = german(language);
    const std::size_t space = holder.rfind(' ');
    std::string who;
    if (space == std::string::npos) {
        who = holder.empty() ? (de ? "ein anderer Prozess" : "another process") : holder;
    } else {
        const std::string program = platform::LockFile::holder_program(holder);
        who = (program.empty() ? std::string() : program + ", ") + (de ? "Prozess " : "process ") +
            holder.substr(space + 1) + (de ? " auf " : " on ") + holder.substr(0, space);
    }
    return (de ? "im Arbeitsverzeichnis laeuft bereits ein Lauf (" : "a run already works in the working folder (") +
        who + ", " + file_name::run_lock +
        (de ? "); nichts wurde angefasst, erneut starten, wenn er beendet ist"
            : "); nothing was touched, start again when it has ended");
}

}  // namespace

std::string words_fault(const Words& words, const std::vector<std::string>& given, int language) {
    const bool de = german(language);
    for (std::size_t k = 0; k < given.size(); ++k) {
        const std::string quoted = "\"" + given[k] + "\"";
        if (k >= words.slots.size()) {
            // An option the program knows is one too many here; one it knows nowhere is unknown.
            bool known = false;
            for (const std::vector<std::string>& slot : words.slots) known = known || accepts(slot, given[k]);
            if (looks_like_option(given[k]) && !known) return (de ? "unbekannte Option " : "unknown option ") + quoted;
            return (de ? "ueberzaehliges Argument " : "surplus argument ") + quoted;
        }
        const std::vector<std::string>& choices = words.slots[k];
        if (choices.empty() ? looks_like_option(given[k]) : !accepts(choices, given[k]))
            return (de ? "unbekannte Option " : "unknown option ") + quoted;
    }
    if (given.size() < words.required) return de ? "Argument fehlt" : "argument missing";
    return "";
}

std::string usage_text(const Program& program, int language) {
    const bool de = german(language);
    std::string text = std::string(de ? "Aufruf: " : "Usage: ") + program.name;
    if (*program.arguments) text += std::string(" ") + program.arguments;
    text += "\n" + std::string(de ? program.german : program.english) + "\n";
    text += de ? "Das Programm arbeitet im aktuellen Verzeichnis, das \"vyk.dyn\" enthaelt"
               : "The program works in the current folder, which holds \"vyk.dyn\"";
    if (program.log) text += std::string(de ? "; sein Protokoll ist \"" : "; its log is \"") + program.log + "\"";
    text += de ? ".\nFehler gehen auch auf die Standardfehlerausgabe; ein Lauf mit Fehlern endet mit einem "
                 "Status ungleich 0.\n"
               : ".\nErrors also go to standard error; a run with errors ends with a status other than 0.\n";
    return text;
}

std::vector<std::string> error_lines(const std::string& log_text) {
    std::vector<std::string> lines;
    std::istringstream in(log_text);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (line.rfind("###", 0) == 0) lines.push_back(line);
    }
    return lines;
}

bool says_failed(const std::vector<std::string>& errors) {
    for (const std::string& line : errors)
        if (line.find("mit Fehlern beendet") != std::string::npos ||
            line.find("finished with errors") != std::string::npos)
            return true;
    return false;
}

namespace {

// Why the program must not write one of its outputs: "vyki1.txt is the input file itself",
// "vyk.inp is a named pipe, not a file"; "" when it may write them all. The rename that
// puts an output in place would replace whatever stands under its name: the input the
// run reads, or a device or pipe the user set there, which would turn into a file.
std::string output_refusal(const Program& program, int argc, char** argv, const std::string& folder, bool de) {
    if (!program.outputs_checked) return "";
    std::vector<std::string> inputs;
    for (const std::string& name : program.inputs) inputs.push_back(platform::in_folder(folder, name));
    if (program.input_word >= 0 && program.input_word + 1 < argc) {
        const std::string word = argv[program.input_word + 1];
        inputs.push_back(!word.empty() && word[0] == '/' ? word : platform::in_folder(folder, word));
    }
    for (const std::string& name : program.outputs) {
        const std::string output = platform::in_folder(folder, name);
        for (const std::string& input : inputs)
            if (platform::same_file(input, output))
                return name + (de ? " ist die Eingabedatei selbst" : " is the input file itself");
        const std::string kind = platform::output_kind_refusal(output, de);
        if (!kind.empty()) return name + " " + kind;
    }
    return "";
}

}  // namespace

int run(const Program& program, int argc, char** argv, const std::string& folder, const std::function<int()>& body) {
    const std::string dimensions = platform::in_folder(folder, file_name::dimensions);
    const int language = dimension_file_language(dimensions);
    const bool de = german(language);
    if (asks_for_help(argc, argv)) {
        std::fputs(usage_text(program, language).c_str(), stdout);
        return 0;
    }
    if (program.words) {
        const std::string fault =
            words_fault(*program.words, std::vector<std::string>(argv + 1, argv + argc), language);
        if (!fault.empty()) {
            std::fprintf(stderr, "%s: %s\n%s", program.name, fault.c_str(), usage_text(program, language).c_str());
            return usage_refused;
        }
    }
    if (program.needs_dimensions) {
        // Named by its whole path: a program started in the wrong folder is the usual cause.
        const std::string resolved = platform::resolved_path(folder);
        const std::string refusal = dimension_file_refusal(
            resolved.empty() ? dimensions : platform::in_folder(resolved, file_name::dimensions));
        if (!refusal.empty()) {
            std::fprintf(stderr, "%s: %s; the program runs in the installation's program folder, which holds \"%s\"\n",
                         program.name, refusal.c_str(), file_name::dimensions);
            if (program.earlier_output) platform::delete_file(platform::in_folder(folder, program.earlier_output));
            return dimensions_unreadable;
        }
    }
    const std::string refused_output = output_refusal(program, argc, argv, folder, de);
    if (!refused_output.empty()) {
        std::fprintf(stderr, "%s: %s%s\n", program.name, refused_output.c_str(),
                     de ? "; nichts wurde geschrieben" : "; nothing was written");
        return output_refused;
    }
    platform::LockFile lock;
    if (program.one_run_per_folder && !platform::LockFile::held_by_inheritance(folder, file_name::run_lock)) {
        const platform::LockFile::State state = lock.take(folder, file_name::run_lock);
        if (state == platform::LockFile::State::held) {
            std::fprintf(stderr, "%s: %s\n", program.name, busy_text(lock.holder(), language).c_str());
            return folder_busy;
        }
        // A run without its lock would let a second one in beside it, and a lock that
        // cannot be taken (a link planted under its name) would do so in silence.
        if (state == platform::LockFile::State::unavailable) {
            std::fprintf(stderr, "%s: %s%s%s\n", program.name,
                         de ? "die Laufsperre des Arbeitsverzeichnisses kann nicht genommen werden: "
                            : "the run lock of the working folder cannot be taken: ",
                         lock.failure_text(de).c_str(), de ? "; nichts wurde angefasst" : "; nothing was touched");
            return lock_unavailable;
        }
    }
    // Its lock and the lock file go with the run: the folder keeps no trace of it.
    struct LockRelease {
        platform::LockFile& lock;
        ~LockRelease() { lock.release(true); }
    } release{lock};
    for (const std::string& name : program.outputs) {
        const std::string temporary = platform::in_folder(folder, name) + ".tmp";
        // The temporary of a staged file's own writer ends in ".tmp.tmp".
        for (const std::string& left : {temporary, temporary + ".tmp"}) unlink(left.c_str());
    }
    // A log left by an earlier run must not speak for this one.
    const std::string log = program.log ? platform::in_folder(folder, program.log) : std::string();
    const LogState before = log_state(log);
    OutputTee tee(program.closing_lines, program.output_untouched);
    int status = body();
    std::vector<std::string> errors = tee.finish();
    const LogState after = log_state(log);
    if (!(after == before))
        for (const std::string& line : error_lines(after.text))
            if (std::find(errors.begin(), errors.end(), line) == errors.end()) errors.push_back(line);
    if (status == 0 && says_failed(errors)) status = 1;
    if (status == 0 || (program.warning_status != 0 && status == program.warning_status)) return status;
    std::fprintf(stderr, de ? "%s: Lauf mit Fehlern beendet (Status %d)" : "%s: run failed (status %d)", program.name,
                 status);
    if (program.status_meaning)
        if (const char* meaning = program.status_meaning(status, language)) std::fprintf(stderr, ": %s", meaning);
    if (program.log && !(after == before))
        std::fprintf(stderr, de ? ", siehe %s\n" : ", see %s\n", program.log);
    else if (program.log)
        // Pointing at a log the run could not write (a full disk) would send the
        // reader to an earlier run's.
        std::fprintf(stderr, de ? ", Protokoll %s nicht geschrieben\n" : ", its log %s was not written\n", program.log);
    else
        std::fputc('\n', stderr);
    if (errors.empty()) errors = tee.closing();
    for (const std::string& line : errors) std::fprintf(stderr, "%s: %s\n", program.name, line.c_str());
    return status;
}

}  // namespace console_frame
