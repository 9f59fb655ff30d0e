// Helpers of the project-folder tests: a temporary working folder with a project
// folder inside it, and whole-folder comparisons.
#pragma once

#include "temp_folder.h"

#include <map>
#include <string>

// Every regular file of a folder (not its sub-folders) with its content.
std::map<std::string, std::string> folder_files(const std::string& folder);

// Copies every regular file of `source` into `target` (which must exist); a missing
// source copies nothing.
void copy_fixture_files(const std::string& source, const std::string& target);

// Puts the project globals back to their start values (no project, linear type).
void reset_project_globals();

// A working folder (made current) holding an empty project folder "project" that
// is the current project.
class ProjectFolderTest {
public:
    ProjectFolderTest();
    const std::string& work() const { return work_.path(); }
    const std::string& project() const { return project_; }
    std::string project_file(const std::string& name) const { return project_ + "/" + name; }

private:
    TempFolder work_;
    std::string project_;
};
