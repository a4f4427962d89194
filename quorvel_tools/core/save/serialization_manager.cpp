#include "quorvel_tools/core/save/serialization_manager.h"

#include <sys/stat.h>

#include <fmt/format.h>

#include <charconv>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/content/json_depth_check.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "quorvel_tools/core/save/save_paths.h"

namespace QuorvelTools::Core::Save {

namespace {

using Json = nlohmann::json;

// Marks our byte streams: the CBOR self-describe tag (RFC 8949, 3.4.6).
constexpr unsigned char kBinaryMagic[] = {0xD9, 0xD9, 0xF7};

template <class Iterator>
void CheckStructure(Iterator first, Iterator last, Json::input_format_t format) {
    // Structure check before the real parse: syntax errors with their place, and nesting depth.
    canopy::JsonDepthCheck check(SerializationManager::kMaxNestingDepth);
    if (!Json::sax_parse(first, last, &check, format, true)) {
        if (check.TooDeep()) {
            throw FieldError(
                fmt::format("nested deeper than {} levels", SerializationManager::kMaxNestingDepth));
        }
        throw FieldError(check.ParseError().empty() ? std::string("malformed content") : check.ParseError());
    }
}

// Builds the tree of a document that CheckStructure passed, only as far as `shape` says the
// reader can use it: a member that names no field is passed over as it is read (whatever it
// holds, nothing of it is built), a list may hold no more items than its field takes, and a list
// or an object where the field holds something else is kept empty, so that decoding still names
// the mismatch. Without a shape everything is built. Either way at most kMaxLoadedValues values.
class ShapedTree final : public nlohmann::json_sax<Json> {
public:
    explicit ShapedTree(const FieldShape* shape) : rootShape_(shape) {}

    bool null() override { return Value(Json(nullptr)); }
    bool boolean(bool v) override { return Value(Json(v)); }
    bool number_integer(number_integer_t v) override { return Value(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Value(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return Value(Json(v)); }
    bool string(string_t& v) override { return Passing() || Value(Json(std::move(v))); }
    bool binary(binary_t& v) override { return Passing() || Value(Json::binary(std::move(v))); }
    bool start_object(std::size_t) override { return Open(Json::value_t::object); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(Json::value_t::array); }
    bool end_array() override { return Close(); }
    bool key(string_t& k) override {
        if (passDepth_ > 0) {
            return true;
        }
        const FieldShape* shape = stack_.back().shape;
        const FieldShape* member = shape ? shape->member(k) : nullptr;
        if (shape && !member) {
            passNext_ = true;  // no field of that name: its value is passed over
            return true;
        }
        key_ = std::move(k);
        keyShape_ = member;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        error_ = e.what();
        return false;
    }

    [[nodiscard]] const std::string& Error() const { return error_; }
    [[nodiscard]] Json Take() { return std::move(root_); }

private:
    struct Frame {
        Json* node;
        const FieldShape* shape;  // nullptr: everything is kept
        std::string where;        // as the decoder names places: "levels[2].duration"
    };

    // True while inside something passed over; a value that is passed over is also consumed here.
    bool Passing() {
        if (passDepth_ > 0) {
            return true;
        }
        if (passNext_) {
            passNext_ = false;
            return true;
        }
        return false;
    }

    bool Value(Json v) {
        if (Passing()) {
            return true;
        }
        return Place(std::move(v)) != nullptr;
    }

    // The shape and the place of the next value.
    [[nodiscard]] const FieldShape* NextShape() const {
        if (stack_.empty()) {
            return rootShape_;
        }
        const Frame& top = stack_.back();
        if (top.node->is_object()) {
            return keyShape_;
        }
        return top.shape ? &top.shape->item() : nullptr;
    }
    [[nodiscard]] std::string NextWhere() const {
        if (stack_.empty()) {
            return {};
        }
        const Frame& top = stack_.back();
        if (top.node->is_object()) {
            return top.where.empty() ? key_ : top.where + "." + key_;
        }
        return top.where + "[" + std::to_string(top.node->size()) + "]";
    }

    // Puts `v` where the next value goes; nullptr (with the error) when it may not go there.
    Json* Place(Json v) {
        if (++values_ > SerializationManager::kMaxLoadedValues) {
            error_ = fmt::format("the file holds more than {} values, more than a save is read with",
                                 SerializationManager::kMaxLoadedValues);
            return nullptr;
        }
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Frame& top = stack_.back();
        if (top.node->is_object()) {
            Json& slot = (*top.node)[key_];
            slot = std::move(v);
            return &slot;
        }
        if (top.shape && top.node->size() >= top.shape->maxItems) {
            error_ = fmt::format("{} holds more than {} items, more than its field can hold",
                                 detail::Where(top.where), top.shape->maxItems);
            return nullptr;
        }
        top.node->push_back(std::move(v));
        return &top.node->back();
    }

    bool Open(Json::value_t kind) {
        if (passDepth_ > 0) {
            ++passDepth_;
            return true;
        }
        if (passNext_) {
            passNext_ = false;
            passDepth_ = 1;
            return true;
        }
        const FieldShape* shape = NextShape();
        std::string where = NextWhere();
        Json* node = Place(Json(kind));
        if (!node) {
            return false;
        }
        const FieldShape::Kind wanted =
            kind == Json::value_t::object ? FieldShape::Kind::Record : FieldShape::Kind::List;
        if (shape && shape->kind != wanted) {
            passDepth_ = 1;  // kept empty: the field does not hold this, and decoding will say so
            return true;
        }
        stack_.push_back({node, shape, std::move(where)});
        return true;
    }

    bool Close() {
        if (passDepth_ > 0) {
            --passDepth_;
            return true;
        }
        stack_.pop_back();
        return true;
    }

    const FieldShape* rootShape_;
    Json root_;
    std::vector<Frame> stack_;
    std::size_t passDepth_ = 0;  // > 0 inside a list or object being passed over
    bool passNext_ = false;      // the next value is an unknown member's
    std::string key_;
    const FieldShape* keyShape_ = nullptr;
    std::size_t values_ = 0;
    std::string error_;
};

// The tree of a document, checked and then built to `shape` (everything when it is nullptr).
template <class Iterator>
Json BuildTree(Iterator first, Iterator last, Json::input_format_t format, const FieldShape* shape) {
    CheckStructure(first, last, format);
    ShapedTree tree(shape);
    if (!Json::sax_parse(first, last, &tree, format, true)) {
        throw FieldError(tree.Error().empty() ? std::string("malformed content") : tree.Error());
    }
    return tree.Take();
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

unsigned Byte(std::string_view bytes, std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
}

std::string FromUtf16(std::string_view bytes, bool little) {
    if (bytes.size() % 2 != 0) {
        throw FieldError("UTF-16 text with an odd number of bytes");
    }
    auto unit = [&](std::size_t i) -> char32_t {
        return little ? (Byte(bytes, i) | Byte(bytes, i + 1) << 8)
                      : (Byte(bytes, i) << 8 | Byte(bytes, i + 1));
    };
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t cp = unit(i);
        if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (cp >= 0xD800 && cp < 0xE000) {
            throw FieldError(fmt::format("UTF-16 text with an unpaired surrogate at byte {}", i));
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::string FromUtf32(std::string_view bytes, bool little) {
    if (bytes.size() % 4 != 0) {
        throw FieldError("UTF-32 text whose length is not a multiple of four bytes");
    }
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const char32_t cp = little ? (Byte(bytes, i) | Byte(bytes, i + 1) << 8 | Byte(bytes, i + 2) << 16 |
                                      Byte(bytes, i + 3) << 24)
                                   : (Byte(bytes, i) << 24 | Byte(bytes, i + 1) << 16 |
                                      Byte(bytes, i + 2) << 8 | Byte(bytes, i + 3));
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
            throw FieldError(fmt::format("UTF-32 text with an invalid character at byte {}", i));
        }
        AppendUtf8(out, cp);
    }
    return out;
}

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

// The file's text as UTF-8. A byte-order mark selects the encoding; without one the text is UTF-8.
// UTF-8 is the bytes themselves (no copy of a file that may be near the cap); other encodings are
// converted into `converted`.
std::string_view DecodeText(std::string_view bytes, std::string& converted) {
    using namespace std::string_view_literals;
    if (StartsWith(bytes, "\xEF\xBB\xBF"sv)) {
        return bytes.substr(3);
    }
    if (StartsWith(bytes, "\xFF\xFE\x00\x00"sv)) {
        converted = FromUtf32(bytes.substr(4), true);
    } else if (StartsWith(bytes, "\x00\x00\xFE\xFF"sv)) {
        converted = FromUtf32(bytes.substr(4), false);
    } else if (StartsWith(bytes, "\xFF\xFE"sv)) {
        converted = FromUtf16(bytes.substr(2), true);
    } else if (StartsWith(bytes, "\xFE\xFF"sv)) {
        converted = FromUtf16(bytes.substr(2), false);
    } else {
        return bytes;
    }
    return converted;
}

// The whole file, refusing one too big to be a save (or not a regular file, or a link); nullopt
// with the reason otherwise.
std::optional<std::string> ReadBounded(const std::string& path, std::string& problem) {
    canopy::FileSystem::BoundedRead read =
        canopy::FileSystem::ReadDataFile(path, SerializationManager::kMaxLoadBytes);
    if (!read.bytes) {
        problem = read.problem;
    }
    return std::move(read.bytes);
}

// Zero-padded to at least four digits, the sign (if any) in front.
std::string FourDigits(long long n) {
    return n < 0 ? fmt::format("-{:04d}", -n) : fmt::format("{:04d}", n);
}

// The number in `text` as the conflict resolver reads it: optional surrounding blanks, an
// optional sign, decimal digits.
std::optional<long long> ParseCounter(std::string_view text) {
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // One sign only: from_chars would take a second '-' ("--12") as the number's own.
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace

nlohmann::json SerializationManager::ParseJsonText(std::string_view text) {
    return BuildTree(text.begin(), text.end(), Json::input_format_t::json, nullptr);
}

nlohmann::json SerializationManager::ParseJsonText(std::string_view text, const FieldShape& shape) {
    return BuildTree(text.begin(), text.end(), Json::input_format_t::json, &shape);
}

nlohmann::json SerializationManager::ParseJsonBytes(std::string_view bytes) {
    std::string converted;
    return ParseJsonText(DecodeText(bytes, converted));
}

nlohmann::json SerializationManager::ParseJsonBytes(std::string_view bytes, const FieldShape& shape) {
    std::string converted;
    return ParseJsonText(DecodeText(bytes, converted), shape);
}

namespace {

std::string_view BinaryPayload(std::string_view bytes) {
    const std::string_view magic(reinterpret_cast<const char*>(kBinaryMagic), sizeof kBinaryMagic);
    if (!StartsWith(bytes, magic)) {
        throw FieldError("not a byte stream written by SaveToBinary");
    }
    return bytes.substr(magic.size());
}

}  // namespace

nlohmann::json SerializationManager::ParseBinaryBytes(std::string_view bytes) {
    const std::string_view payload = BinaryPayload(bytes);
    return BuildTree(payload.begin(), payload.end(), Json::input_format_t::cbor, nullptr);
}

nlohmann::json SerializationManager::ParseBinaryBytes(std::string_view bytes, const FieldShape& shape) {
    const std::string_view payload = BinaryPayload(bytes);
    return BuildTree(payload.begin(), payload.end(), Json::input_format_t::cbor, &shape);
}

std::optional<nlohmann::json> SerializationManager::LoadFromJson(const std::string& filePath) {
    return ReadJson(filePath, Missing::Warning);
}

std::optional<std::string> SerializationManager::ReadForLoad(const std::string& filePath, Missing missing) {
    // What stands at the name, not what a link there points to: a save is never read through a
    // link, and a FIFO, a device or a folder by the save's name is there but is no save.
    struct stat st {};
    if (filePath.empty() || ::lstat(filePath.c_str(), &st) != 0) {
        switch (missing) {
            case Missing::WarningDoesNotExist:
                canopy::Log::Warning("[Save] Error, can not load from path {}, file does not exist",
                                     filePath);
                break;
            case Missing::Warning:
                canopy::Log::Warning("[Save] Error, can not load from path {}", filePath);
                break;
            case Missing::Error:
                canopy::Log::Error("[Save] Error, can not load from path {}", filePath);
                break;
        }
        return std::nullopt;
    }
    if (const std::error_code kind = canopy::FileSystem::CheckRegularFileMode(st.st_mode)) {
        ReportLoadFailure(filePath, kind.message());
        return std::nullopt;
    }
    std::string problem;
    std::optional<std::string> bytes = ReadBounded(filePath, problem);
    if (!bytes) {
        ReportLoadFailure(filePath, problem);
    }
    return bytes;
}

std::optional<nlohmann::json> SerializationManager::ReadJson(const std::string& filePath, Missing missing,
                                                             const FieldShape* shape) {
    const std::optional<std::string> bytes = ReadForLoad(filePath, missing);
    if (!bytes) {
        return std::nullopt;
    }
    try {
        return shape ? ParseJsonBytes(*bytes, *shape) : ParseJsonBytes(*bytes);
    } catch (const std::exception& e) {
        ReportLoadFailure(filePath, e.what());
        return std::nullopt;
    }
}

void SerializationManager::ReportLoadFailure(const std::string& filePath, std::string_view detail) {
    canopy::Log::Error("[Save] Error, fail to load file at {}", filePath);
    // The reason goes on its own line so that the message above stays exactly what callers match.
    canopy::Log::Info("[Save] {}: {}", filePath, detail);
}

void SerializationManager::DeleteFileAt(const std::string& filePath) {
    std::error_code ec;
    // The link itself, not what it points to: a link is left as it is, and so is its target.
    const std::filesystem::file_status status = std::filesystem::symlink_status(filePath, ec);
    if (status.type() == std::filesystem::file_type::not_found || filePath.empty()) {
        return;
    }
    if (ec) {
        canopy::Log::Error("[Save] Error deleting the file at {}", filePath);
        canopy::Log::Info("[Save] {}: {}", filePath, ec.message());
        return;
    }
    if (status.type() == std::filesystem::file_type::symlink) {
        canopy::Log::Error("[Save] Error deleting the file at {}", filePath);
        canopy::Log::Info(
            "[Save] {}: {}; it is left as it is", filePath,
            canopy::FileSystem::make_error_code(canopy::FileSystem::FileKindError::kSymlink).message());
        return;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        return;  // a directory or a device by that name is not a save file
    }
    if (!std::filesystem::remove(filePath, ec) && ec) {
        canopy::Log::Error("[Save] Error deleting the file at {}", filePath);
        canopy::Log::Info("[Save] {}: {}", filePath, ec.message());
    }
}

bool SerializationManager::ResolvePathConflict(const std::string& filePath, std::string& newFilePath,
                                               ExistingFileResolveMode fileResolveMode) {
    // Kept between saves: the directory is looked at before every write, and saving again should
    // not allocate. Its name as DirectoryName gives it ("/" for a file at the root).
    thread_local std::string directory;
    const std::size_t slash = filePath.rfind('/');
    directory.assign(filePath, 0, slash == std::string::npos ? 0 : slash == 0 ? 1 : slash);
    std::error_code ec;
    struct stat st {};
    if (!directory.empty() && !(::stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
        std::filesystem::create_directories(directory, ec);
        std::error_code statError;
        if (ec || !std::filesystem::is_directory(directory, statError)) {
            throw std::system_error(ec          ? ec
                                    : statError ? statError
                                                : std::make_error_code(std::errc::not_a_directory),
                                    "[Save] Error creating the directory " + directory);
        }
    }
    return ResolveExistingFile(fileResolveMode, filePath, newFilePath);
}

bool SerializationManager::ResolveExistingFile(ExistingFileResolveMode mode, const std::string& fullPath,
                                               std::string& newFullPath) {
    newFullPath = fullPath;
    switch (mode) {
        case ExistingFileResolveMode::Replace:
            return true;
        case ExistingFileResolveMode::Increment:
            break;
        default:
            return false;
    }
    const std::string ext = SavePaths::Extension(fullPath);
    if (!SavePaths::FileExists(fullPath)) {
        return true;
    }
    constexpr int kMaxCandidates = 1000;
    std::string current = fullPath;
    for (int count = 1; count <= kMaxCandidates; ++count) {
        std::string candidate;
        const std::size_t underscore = current.rfind('_');
        std::optional<long long> n;
        if (underscore != std::string::npos && current.size() - underscore - 1 >= 4) {
            n = ParseCounter(std::string_view(current).substr(underscore + 1, 4));
        }
        if (n) {
            candidate = current.substr(0, underscore + 1) + FourDigits(*n + 1) + ext;
        } else {
            candidate = SavePaths::Combine(SavePaths::DirectoryName(current),
                                           SavePaths::FileNameWithoutExtension(current) + "_0001" + ext);
        }
        newFullPath = candidate;
        current = std::move(candidate);
        if (count == kMaxCandidates) {
            break;  // the last candidate is taken whether or not a file is there
        }
        if (!SavePaths::FileExists(current)) {
            return true;
        }
    }
    canopy::Log::Info("count OUT, more than 1000 file with same user name");
    return true;
}

bool SerializationManager::WriteResolved(const std::string& filePath, ExistingFileResolveMode mode,
                                         std::string_view bytes) {
    // A file that loading would refuse must not replace one that it accepts.
    if (bytes.size() > kMaxLoadBytes) {
        throw std::system_error(
            std::make_error_code(std::errc::file_too_large),
            fmt::format("[Save] Error writing the file at {}: {} bytes, more than the {} a "
                        "save may hold",
                        filePath, bytes.size(), kMaxLoadBytes));
    }
    thread_local std::string target;  // kept, as its storage is, for the next save
    if (!ResolvePathConflict(filePath, target, mode)) {
        canopy::Log::Error("[Save] Error, can not solve conflict with file path name {}", filePath);
        return false;
    }
    if (const std::error_code ec = canopy::FileSystem::WriteFileAtomic(target, bytes)) {
        throw std::system_error(ec, "[Save] Error writing the file at " + target);
    }
    return true;
}

std::string& SerializationManager::KeptText() {
    thread_local std::string text;
    return text;
}

bool SerializationManager::WriteKept(const std::string& filePath, ExistingFileResolveMode mode,
                                     std::string& text) {
    // A record's text is a few hundred bytes; one that grew a large buffer once gives it back.
    constexpr std::size_t kKeptBytes = 64 * 1024;
    struct Trim {
        std::string& text;
        ~Trim() {
            if (text.capacity() > kKeptBytes) {
                std::string().swap(text);
            }
        }
    } trim{text};
    return WriteResolved(filePath, mode, text);
}

std::string SerializationManager::ToBinary(const nlohmann::ordered_json& tree) {
    const std::vector<std::uint8_t> payload = nlohmann::ordered_json::to_cbor(tree);
    std::string bytes(std::begin(kBinaryMagic), std::end(kBinaryMagic));
    bytes.append(payload.begin(), payload.end());
    return bytes;
}

std::optional<nlohmann::json> SerializationManager::ReadBinary(const std::string& filePath,
                                                               const FieldShape* shape) {
    const std::optional<std::string> bytes = ReadForLoad(filePath, Missing::Error);
    if (!bytes) {
        return std::nullopt;
    }
    try {
        return shape ? ParseBinaryBytes(*bytes, *shape) : ParseBinaryBytes(*bytes);
    } catch (const std::exception& e) {
        ReportLoadFailure(filePath, e.what());
        return std::nullopt;
    }
}

}  // namespace QuorvelTools::Core::Save
