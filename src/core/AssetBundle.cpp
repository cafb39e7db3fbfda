/*
 * Reads whole zip archives into memory and writes new ones through libzip. Both ways of opening,
 * from a path or from bytes, end in ReadAll, which copies out every named file entry and closes
 * the archive, so a finished bundle no longer depends on its source. Failures come back as nullopt
 * or false, with the text going through SetError, which accepts a null target.
 */
#include "core/AssetBundle.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace {
std::string Lower(std::string s) {
    // The cast matters: tolower is undefined for negative values, which a plain char may hold for
    // non-ASCII bytes.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Discarding closes an archive without writing anything back, which suits one opened only for
// reading.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
}  // namespace

// Takes ownership of `raw`: the archive is closed on every way out, errors included, so callers
// must not touch it afterwards.
std::optional<AssetBundle> AssetBundle::ReadAll(zip_t* raw, std::string* error) {
    std::unique_ptr<zip_t, ZipCloser> archive(raw);
    AssetBundle bundle;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    size_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* n = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!n) continue;
        std::string name(n);
        if (name.empty() || name.back() == '/') continue;  // folders are not assets
        // Declared after `archive` and so destroyed first: the entry is closed while its archive
        // is still open.
        std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0));
        if (!file) {
            SetError(error, "asset '" + name + "' cannot be opened: " + zip_strerror(archive.get()));
            return std::nullopt;
        }
        std::string text;
        char buffer[16384];
        for (;;) {
            const zip_int64_t got = zip_fread(file.get(), buffer, sizeof(buffer));
            if (got < 0) {
                SetError(error, "asset '" + name + "' is damaged: " + zip_file_strerror(file.get()));
                return std::nullopt;
            }
            if (got == 0) break;
            text.append(buffer, static_cast<size_t>(got));
            total += static_cast<size_t>(got);
            // Counts the bytes really unpacked, after each chunk, so a false size in the archive
            // cannot get past the limits and memory overshoots them by at most one 16384-byte
            // buffer.
            if (text.size() > kMaxAssetBytes || total > kMaxTotalBytes) {
                SetError(error, "asset '" + name + "' is larger than a bundle may hold");
                return std::nullopt;
            }
        }
        // For a repeated name the first text is kept and the name is listed once, so names_ and
        // texts_ stay in step.
        if (bundle.texts_.emplace(name, std::move(text)).second) bundle.names_.push_back(name);
    }
    return bundle;
}

std::optional<AssetBundle> AssetBundle::OpenFile(const std::string& path, std::string* error) {
    int code = 0;
    // ZIP_CHECKCONS adds consistency checks on opening. With no archive to ask on failure, the
    // reason arrives as a bare code and has to be wrapped in a zip_error_t to get its text.
    zip_t* raw = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!raw) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        SetError(error, std::string("not a readable archive: ") + zip_error_strerror(&e));
        zip_error_fini(&e);
        return std::nullopt;
    }
    return ReadAll(raw, error);
}

std::optional<AssetBundle> AssetBundle::OpenMemory(const std::string& bytes, std::string* error) {
    zip_error_t e;
    zip_error_init(&e);
    // The 0 means libzip neither copies nor frees the buffer, so `bytes` must outlive the archive;
    // it does, as ReadAll closes the archive before returning.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &e);
    if (!source) {
        SetError(error, std::string("not a readable archive: ") + zip_error_strerror(&e));
        zip_error_fini(&e);
        return std::nullopt;
    }
    zip_t* raw = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &e);
    if (!raw) {
        SetError(error, std::string("not a readable archive: ") + zip_error_strerror(&e));
        // The archive takes over the source only when opening succeeds; after a failure it still
        // has to be freed here.
        zip_source_free(source);
        zip_error_fini(&e);
        return std::nullopt;
    }
    zip_error_fini(&e);
    return ReadAll(raw, error);
}

bool AssetBundle::Write(const std::string& path, const std::vector<std::pair<std::string, std::string>>& assets,
                        std::string* error) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        SetError(error, "cannot create '" + path + "'");
        return false;
    }
    constexpr time_t kFixedTime = 1577836800;  // 2020-01-01: identical bytes for identical assets
    for (const auto& [name, text] : assets) {
        // The source only points at `text`, which is read when zip_close runs, so `assets` must
        // stay unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        // With ZIP_FL_OVERWRITE a name given twice replaces the earlier entry instead of failing.
        const zip_int64_t index =
            source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            // A source that was added belongs to the archive; one that was refused is still ours
            // to free.
            if (source) zip_source_free(source);
            SetError(error, "cannot add '" + name + "': " + zip_strerror(archive));
            zip_discard(archive);
            return false;
        }
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), kFixedTime, 0);
    }
    // The file is written here, not in the loop. A failed close leaves the archive open, hence the
    // discard.
    if (zip_close(archive) != 0) {
        SetError(error, "cannot write '" + path + "': " + zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    return true;
}

// Scans in archive order and returns the name in its original case, ready to pass to LoadText,
// which matches exactly.
std::optional<std::string> AssetBundle::FindAssetContaining(const std::string& needle) const {
    const std::string low = Lower(needle);
    auto it = std::find_if(names_.begin(), names_.end(),
                           [&](const std::string& n) { return Lower(n).find(low) != std::string::npos; });
    if (it == names_.end()) return std::nullopt;
    return *it;
}

// The pointer leads into the bundle's own map: it is valid only while this bundle lives, and null
// means there is no such name.
const std::string* AssetBundle::LoadText(const std::string& name) const {
    auto it = texts_.find(name);
    return it == texts_.end() ? nullptr : &it->second;
}
