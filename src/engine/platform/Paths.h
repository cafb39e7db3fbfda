#pragma once
// Where things live on this machine: the user's data directory and the installed content folder.
#include <string>

class Paths {
public:
    // $XDG_DATA_HOME/skyhop, else ~/.local/share/skyhop, unless overridden (--data-dir).
    static const std::string& UserDataDir();
    static void SetUserDataDir(const std::string& dir);
    // The installed content folder (tables, templates, atlases, sounds, fonts): --content, else
    // FindContentDir("skyhop").
    static const std::string& ContentDir();
    static void SetContentDir(const std::string& dir);
    // Joins a path relative to the content folder.
    static std::string Content(const std::string& relative);
    static std::string UserData(const std::string& relative);
    static std::string ExecutableDir();
    // Where a program's content is when no flag names it: content/ beside the executable (a build
    // tree), else the installed folder NAME under the data directory relative to it
    // (<exe>/../share/NAME), else the build tree's content/ this binary was built with.
    static std::string FindContentDir(const std::string& installedName);
    // $XDG_CACHE_HOME/skyhop, else ~/.cache/skyhop (read from the environment each time).
    static std::string UserCacheDir();
    // The user's pictures folder: what `xdg-user-dir PICTURES` names, else ~/Pictures. A folder
    // that is not set (the tool then answers the home folder itself) counts as unset.
    static std::string UserPicturesDir();
};
