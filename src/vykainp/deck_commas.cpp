#include "vykainp/deck_commas.h"

#include "platform/atomic_file.h"
#include "platform/input_file.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace vykainp {

namespace {

// Closes the file when the scope ends, on every path.
struct OpenFile {
    std::FILE* file;
    explicit OpenFile(std::FILE* f) : file(f) {}
    ~OpenFile() {
        if (file) std::fclose(file);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
};

void note(std::FILE* protocol, const char* text) { std::fputs(text, protocol); }

}  // namespace

int normalize_abaqus_commas(const std::string& folder, std::ostream& console) {
    const std::string deck_path = folder + "/vyk.inp";
    const std::string copy_path = folder + "/abaqus1.inp";
    OpenFile protocol(std::fopen((folder + "/topo_protokoll.txt").c_str(), "a"));
    if (!protocol.file) {
        console << "Kann Protokolldatei nicht anlegen!\n";
        return 1;
    }
    note(protocol.file, "Konvertierung abaqus.inp in abaqus1.inp gestartet\n");
    OpenFile deck(platform::open_input_file(deck_path));
    if (!deck.file) {
        note(protocol.file, "Kann Datei abaqus.inp nicht oeffnen!\n");
        // A name that stands for no file (a FIFO, a device, a folder) is named as what it
        // is: asking for the deck to be made would not help. The protocol is German.
        const std::string refused =
            platform::input_present(deck_path) ? platform::input_refusal_line(deck_path, "abaqus.inp", true) : "";
        note(protocol.file, refused.empty() ? "Bitte Inputdatei abaqus.inp anlegen!\n" : (refused + "\n").c_str());
        return 1;
    }
    note(protocol.file, "Datei abaqus.inp geoeffnet\n");
    OpenFile copy(std::fopen(copy_path.c_str(), "wb"));
    if (!copy.file) {
        note(protocol.file, "Kann Datei abaqus1.inp nicht anlegen!\n");
        return 1;
    }
    note(protocol.file, "Datei abaqus1.inp angelegt\n");
    for (int c = std::fgetc(deck.file); c != EOF; c = std::fgetc(deck.file)) {
        std::fputc(c, copy.file);
        if (c == ',') std::fputc(' ', copy.file);
    }
    note(protocol.file, "Konvertierung abaqus.inp in abaqus1.inp beendet\n\n");
    errno = 0;
    bool written = std::fflush(copy.file) == 0 && !std::ferror(copy.file) && !std::ferror(deck.file);
    int error = written ? 0 : (errno != 0 ? errno : EIO);
    if (std::fclose(copy.file) != 0 && written) {
        written = false;
        error = errno;
    }
    copy.file = nullptr;
    std::fclose(deck.file);
    deck.file = nullptr;
    // A copy cut short must never replace the deck; the rename replaces it in one step.
    if (written && std::rename(copy_path.c_str(), deck_path.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        std::remove(copy_path.c_str());
        const std::string why = "Kann Datei abaqus1.inp nicht schreiben: " + error_reason(error) + "\n";
        note(protocol.file, why.c_str());
        console << why;
        return 1;
    }
    return 0;
}

}  // namespace vykainp
