/*
 * Writes a touch recording as line-based text and reads it back, refusing text that could not have
 * come from a real run. ToText emits a header, the touch lines, marks across long silences and a
 * closing checksum. Parse works the other way: it verifies the checksum, reads the header in fixed
 * order, then the touch and mark lines, and finally has CheckTouches test the touches as a whole.
 * Load adds a size-limited file read in front of Parse.
 */
#include "platform/input/touch_recording.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <set>

#include "platform/core/file_system.h"
#include "platform/core/fnv1a.h"

namespace canopy {

namespace {

constexpr std::string_view kMagic = "canopy-touches";

// Indexed by the value of TouchPhase, in both directions, so the order here must match the enum's.
constexpr std::array<const char*, 5> kPhaseNames{"began", "moved", "stationary", "ended", "canceled"};

// Splits on single spaces; empty fields make the line malformed.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // The bound includes line.size() so that a trailing space yields an empty last field: "touch 3
    // " gives "touch", "3" and "". An empty line gives one empty field, so the result has at least
    // one entry.
    while (start <= line.size()) {
        const std::size_t space = line.find(' ', start);
        const std::size_t end = space == std::string_view::npos ? line.size() : space;
        out.push_back(line.substr(start, end - start));
        if (space == std::string_view::npos) {
            break;
        }
        start = space + 1;
    }
    return out;
}

template <class T>
bool ParseInt(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // The whole field must be consumed: "12x" stops at the x and is refused. A number too large
    // for T sets ec.
    return !text.empty() && ec == std::errc() && ptr == end;
}

// strtod and strtof read the hexadecimal floats the file is written with, exactly.
bool ParseDouble(std::string_view text, double& out) {
    if (text.empty() || text.size() > 64) {
        return false;
    }
    // strtod needs a terminated string, which a view into the file's text is not.
    const std::string copy(text);
    char* end = nullptr;
    out = std::strtod(copy.c_str(), &end);
    // "inf", "nan" and values that overflow to infinity are refused here.
    return end == copy.c_str() + copy.size() && std::isfinite(out);
}

bool ParseFloat(std::string_view text, float& out) {
    if (text.empty() || text.size() > 64) {
        return false;
    }
    const std::string copy(text);
    char* end = nullptr;
    out = std::strtof(copy.c_str(), &end);
    return end == copy.c_str() + copy.size() && std::isfinite(out);
}

bool ParsePhase(std::string_view text, TouchPhase& out) {
    for (std::size_t i = 0; i < kPhaseNames.size(); ++i) {
        if (text == kPhaseNames[i]) {
            out = static_cast<TouchPhase>(i);
            return true;
        }
    }
    return false;
}

bool Ends(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

// The touches must be what a touch list shows: a finger begins only when it is not down, every
// finger down has exactly one entry in each frame until the entry that ends it.
bool CheckTouches(const TouchRecording& r, std::string& error) {
    // Two sets are kept because the rules look at the state before a frame while its entries alter
    // the state after it. Finger 0 beginning in frame 3 enters `next` at once, but `down` only
    // when frame 3 is closed; from frame 4 on it needs an entry in each frame until it ends.
    std::set<int> down;       // fingers down after the frame before `frame`
    std::set<int> seenFrame;  // fingers with an entry in `frame`
    std::int64_t frame = -1;
    std::set<int> next;  // fingers down after `frame`
    auto closeFrame = [&]() -> bool {
        for (const int id : down) {
            if (!seenFrame.count(id)) {
                error = fmt::format("finger {} is down in frame {} but has no entry there", id, frame);
                return false;
            }
        }
        // `next` is not cleared: it carries on as the running state, from which the following
        // frame adds and removes fingers.
        down = next;
        seenFrame.clear();
        return true;
    };
    for (const RecordedTouch& t : r.touches) {
        if (t.frame < 0 || t.frame >= r.frames) {
            error = fmt::format("a touch in frame {}, outside the {} frames of the run", t.frame, r.frames);
            return false;
        }
        if (t.frame < frame) {
            error = fmt::format("the touches of frame {} come after those of frame {}", t.frame, frame);
            return false;
        }
        if (t.frame > frame) {
            if (frame >= 0 && !closeFrame()) {
                return false;
            }
            // Frames may be skipped only while no finger is down. Going from frame 5 to frame 8
            // with a finger held means its entry for frame 6 is absent.
            if (t.frame > frame + 1 && !down.empty()) {
                error = fmt::format("finger {} is down in frame {} but has no entry there", *down.begin(),
                                    frame + 1);
                return false;
            }
            frame = t.frame;
        }
        if (t.fingerId < 0 || t.fingerId > TouchRecording::kMaxFingerId) {
            error = fmt::format("finger id {} in frame {} is out of range", t.fingerId, t.frame);
            return false;
        }
        // Tested before the insert, so a frame may hold exactly kMaxFingersPerFrame entries and
        // the one after that is refused.
        if (seenFrame.size() >= TouchRecording::kMaxFingersPerFrame) {
            error =
                fmt::format("more than {} fingers in frame {}", TouchRecording::kMaxFingersPerFrame, t.frame);
            return false;
        }
        // One entry per finger and frame also means that a finger cannot end and begin again
        // within the same frame.
        if (!seenFrame.insert(t.fingerId).second) {
            error = fmt::format("finger {} has two entries in frame {}", t.fingerId, t.frame);
            return false;
        }
        const bool wasDown = down.count(t.fingerId) != 0;
        if (t.phase == TouchPhase::Began && wasDown) {
            error = fmt::format("finger {} begins in frame {} while it is down", t.fingerId, t.frame);
            return false;
        }
        if (t.phase != TouchPhase::Began && !wasDown) {
            error = fmt::format("finger {} is {} in frame {} but is not down", t.fingerId, PhaseName(t.phase),
                                t.frame);
            return false;
        }
        if (Ends(t.phase)) {
            next.erase(t.fingerId);
        } else {
            next.insert(t.fingerId);
        }
    }
    // A frame is closed by the first touch of a later one, so the last frame with touches has to
    // be closed here.
    if (frame >= 0 && !closeFrame()) {
        return false;
    }
    // A finger may be down when the run ends, but then only if its frame was the last one.
    if (!down.empty() && frame != r.frames - 1) {
        error = fmt::format("finger {} is down in frame {} but has no entry there", *down.begin(), frame + 1);
        return false;
    }
    return true;
}

}  // namespace

const char* PhaseName(TouchPhase phase) {
    const auto i = static_cast<std::size_t>(phase);
    // A value outside the enum's range gives "unknown", a word ParsePhase does not accept.
    return i < kPhaseNames.size() ? kPhaseNames[i] : "unknown";
}

std::string TouchRecording::ToText() const {
    // A recording read from the old format is written back in it, without the start line and
    // without marks. Any other version number is written as the current format.
    const bool old = version == kOldFormatVersion;
    // The {:a} format writes hexadecimal floats, so the frame time and the positions come back bit
    // for bit.
    std::string text =
        fmt::format("{} {}\nseed {}\ncontent {}\nframe-time {:a}\nframes {}\n", kMagic,
                    old ? kOldFormatVersion : kFormatVersion, seed, contentVersion, frameSeconds, frames);
    if (!old) {
        text += fmt::format("start {}\n", startRecord);
    }
    // The frame of the last line written: the run begins with the header, at frame 0.
    std::int64_t last = 0;
    const auto markUpTo = [&](std::int64_t frame) {
        // Bridges a silence with marks spaced kMaxSilentFrames apart. If that limit were 100, a
        // touch at frame 250 after a line at frame 0 would get marks at 100 and 200 before it; a
        // gap of exactly 100 would need none.
        while (!old && frame - last > kMaxSilentFrames) {
            last += kMaxSilentFrames;
            text += fmt::format("mark {}\n", last);
        }
    };
    for (const RecordedTouch& t : touches) {
        markUpTo(t.frame);
        text += fmt::format("touch {} {} {:a} {:a} {}\n", t.frame, t.fingerId, t.position.x, t.position.y,
                            PhaseName(t.phase));
        last = t.frame;
    }
    // The silence after the last touch needs marks as well, since Parse measures the gap up to the
    // final frame.
    markUpTo(frames - 1);
    // The hash covers all the text so far, including the newline before the check line. Parse cuts
    // its body at the same place, and the two must stay in step.
    text += CheckLine(text);
    text += '\n';
    return text;
}

std::string TouchRecording::CheckLine(std::string_view body) {
    return fmt::format("check {:016x}", Fnv1a::Hash64(body));
}

std::error_code TouchRecording::Save(const std::string& path) const {
    return FileSystem::WriteFileAtomic(path, ToText());
}

std::optional<TouchRecording> TouchRecording::Parse(std::string_view text, std::string& error) {
    Refusal refusal;
    std::optional<TouchRecording> r = Parse(text, refusal);
    // Replaced on success too. The flag that marks an implausible length is dropped here; callers
    // who need it use the Refusal overload.
    error = std::move(refusal.reason);
    return r;
}

std::optional<TouchRecording> TouchRecording::Load(const std::string& path, std::string& error) {
    Refusal refusal;
    std::optional<TouchRecording> r = Load(path, refusal);
    error = std::move(refusal.reason);
    return r;
}

std::optional<TouchRecording> TouchRecording::Parse(std::string_view text, Refusal& refusal) {
    std::string& error = refusal.reason;
    // The checksum line first: a damaged file is told apart from a file of another kind.
    const std::size_t checkAt = text.rfind("\ncheck ");
    // Tested ahead of the checksum, so that a file of another kind is named as such and not
    // reported as cut short.
    if (text.substr(0, kMagic.size() + 1) != std::string(kMagic) + " ") {
        error = "not a touch recording (it does not start with \"canopy-touches\")";
        return std::nullopt;
    }
    if (checkAt == std::string_view::npos || text.empty() || text.back() != '\n') {
        error = "the file is cut short (no checksum line at its end)";
        return std::nullopt;
    }
    const std::string_view body = text.substr(0, checkAt + 1);
    // Leaves out the newline before "check" and the one that ends the file. Text added after the
    // checksum line becomes part of this view and fails the comparison.
    const std::string_view checkLine = text.substr(checkAt + 1, text.size() - checkAt - 2);
    if (checkLine != CheckLine(body)) {
        error = "the file is damaged (its checksum does not match its contents)";
        return std::nullopt;
    }

    TouchRecording r;
    std::size_t lineNumber = 0;
    int headerSeen = 0;  // magic, seed, content, frame-time, frames, start (format 2): in this order
    int headerLines = 6;
    std::int64_t lastLineFrame = 0;  // the frame of the last touch or mark line; the header's is 0
    // Frames without a line are bounded; format 1 has no marks, so there a touch counts.
    auto silentTooLong = [&](std::int64_t frame) {
        // A gap of exactly kMaxSilentFrames still passes, matching the point at which ToText
        // starts to write marks.
        if (frame - lastLineFrame <= kMaxSilentFrames) {
            return false;
        }
        // Set for this refusal alone, so a caller can tell a run length that cannot be true from
        // the other reasons.
        refusal.implausibleLength = true;
        error = fmt::format(
            "it claims {} frames, but has no line from frame {} to frame {}: a recording has a line at least "
            "every {} frames, so this one cannot be that long",
            r.frames, lastLineFrame, frame, kMaxSilentFrames);
        return true;
    };
    std::size_t pos = 0;
    while (pos < body.size()) {
        // The body ends with a newline, so this search finds one for each line, the last included.
        const std::size_t end = body.find('\n', pos);
        const std::string_view line = body.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        const std::vector<std::string_view> f = Fields(line);
        auto bad = [&](std::string_view why) {
            error = fmt::format("line {}: {}", lineNumber, why);
            return std::nullopt;
        };
        const std::string_view key = f[0];
        if (headerSeen == 0) {
            int version = 0;
            if (f.size() != 2 || !ParseInt(f[1], version)) {
                return bad("a malformed first line");
            }
            if (version != kFormatVersion && version != kOldFormatVersion) {
                error = fmt::format("a recording of format {}; this game reads formats {} and {}", version,
                                    kOldFormatVersion, kFormatVersion);
                return std::nullopt;
            }
            r.version = version;
            if (version == kOldFormatVersion) {
                // The old format has no start line, so its sixth line is already a touch.
                headerLines = 5;
            }
        } else if (headerSeen == 1) {
            if (key != "seed" || f.size() != 2 || !ParseInt(f[1], r.seed)) {
                return bad("expected \"seed N\"");
            }
        } else if (headerSeen == 2) {
            // The version is a single field, so it cannot contain a space.
            if (key != "content" || f.size() != 2 || f[1].empty() || f[1].size() > 64) {
                return bad("expected \"content VERSION\"");
            }
            r.contentVersion = std::string(f[1]);
        } else if (headerSeen == 3) {
            if (key != "frame-time" || f.size() != 2 || !ParseDouble(f[1], r.frameSeconds) ||
                !(r.frameSeconds > 0.0 && r.frameSeconds <= 1.0)) {
                return bad("expected \"frame-time SECONDS\" with 0 < SECONDS <= 1");
            }
        } else if (headerSeen == 4) {
            // Read before any touch or mark, because their range checks compare against r.frames.
            if (key != "frames" || f.size() != 2 || !ParseInt(f[1], r.frames) || r.frames < 1 ||
                r.frames > kMaxFrames) {
                return bad("expected \"frames N\" with 1 <= N <= 2^30");
            }
        } else if (headerSeen == 5 && headerLines == 6) {
            constexpr std::string_view kStart = "start ";
            // The record may contain spaces, so it is cut from the raw line and not taken from the
            // fields. The min keeps substr from throwing on a line shorter than "start ".
            const std::string_view record = line.substr(std::min(line.size(), kStart.size()));
            const bool printable = std::all_of(record.begin(), record.end(), [](char c) {
                // The cast lets bytes of 0x80 and above pass, as in UTF-8 text; as a signed char
                // they would be negative and fail the test.
                return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
            });
            if (line.substr(0, kStart.size()) != kStart || record.empty() || record.size() > kMaxStartBytes ||
                !printable) {
                return bad("expected \"start RECORD\", the progress record the run started from");
            }
            r.startRecord = std::string(record);
        } else if (key == "mark" && headerLines == 6) {
            std::int64_t frame = 0;
            // A mark may repeat the frame of the line before it but not go back. In the old format
            // a mark line falls through to the touch branch and is refused there.
            if (f.size() != 2 || !ParseInt(f[1], frame) || frame < lastLineFrame || frame >= r.frames) {
                return bad("expected \"mark FRAME\" in frame order, within the run");
            }
            if (silentTooLong(frame)) {
                return std::nullopt;
            }
            lastLineFrame = frame;
        } else {
            RecordedTouch t;
            if (key != "touch" || f.size() != 6 || !ParseInt(f[1], t.frame) || !ParseInt(f[2], t.fingerId) ||
                !ParseFloat(f[3], t.position.x) || !ParseFloat(f[4], t.position.y) ||
                !ParsePhase(f[5], t.phase)) {
                return bad("expected \"touch FRAME FINGER X Y PHASE\"");
            }
            // Out-of-order and out-of-range frames are told apart below, by CheckTouches.
            if (t.frame >= lastLineFrame && t.frame < r.frames) {
                if (silentTooLong(t.frame)) {
                    return std::nullopt;
                }
                lastLineFrame = t.frame;
            }
            r.touches.push_back(t);
        }
        // Goes on counting after the header. The branches above compare with exact positions, and
        // the test after the loop needs only a lower bound.
        ++headerSeen;
    }
    if (headerSeen < headerLines) {
        error = headerLines == 6
                    ? "the header is incomplete (seed, content, frame-time, frames and start are needed)"
                    : "the header is incomplete (seed, content, frame-time and frames are needed)";
        return std::nullopt;
    }
    // Checks the stretch from the last line to the final frame. Without it a file holding just a
    // header could claim any length up to kMaxFrames.
    if (silentTooLong(r.frames - 1)) {
        return std::nullopt;
    }
    // Runs last because it needs the full list of touches and the frame count together.
    if (!CheckTouches(r, error)) {
        return std::nullopt;
    }
    return r;
}

std::optional<TouchRecording> TouchRecording::Load(const std::string& path, Refusal& refusal) {
    std::string& error = refusal.reason;
    const FileSystem::BoundedRead read = FileSystem::ReadRegularFile(path, kMaxFileBytes);
    if (!read.bytes) {
        // The reader's own description of the problem is preferred; the system's error message
        // stands in when there is none.
        error = read.problem.empty() ? read.error.message() : read.problem;
        return std::nullopt;
    }
    return Parse(*read.bytes, refusal);
}

}  // namespace canopy
