#include "game/run_digest.h"

#include <fmt/format.h>

#include <cstring>

#include "game/player_controller.h"

void RunDigest::Mix(std::uint64_t word) {
    hash_ = canopy::Fnv1a::MixWord64(hash_, word);
}

void RunDigest::AddFrame() {
    Mix(static_cast<std::uint64_t>(frames_++));
    if (const PlayerController* player = PlayerController::Instance()) {
        // The bits, not the value: -0 and 0 or two NaNs differ here as they may in a run.
        const canopy::Vector3 p = player->transform().position();
        for (const float f : {p.x, p.y, p.z}) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &f, sizeof bits);
            Mix(bits);
        }
    } else {
        Mix(0xffffffffffffffffull);
    }
}

std::string RunDigest::Hex() const {
    return fmt::format("{:016x}", hash_);
}
