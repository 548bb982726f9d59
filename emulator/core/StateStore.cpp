// SPDX-License-Identifier: MIT
#include "core/StateStore.h"

#include <algorithm>
#include <cstring>

#include "core/StateFiles.h"
#include "core/StateText.h"

namespace {

// Loads and saves the logger state as three files, of which state.txt makes the other two count:
// LoadState reads it first and takes from it how much of records.bin to use, and SaveState writes
// it last. Loading also returns a copy of the settings text and config, which MatchesStored and
// SaveState compare with the state to find what changed. Nothing here takes the folder lock, so
// the caller must hold it.
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;
constexpr std::size_t kMaxRecordBytes = std::size_t{kMaxCapacityRecords} * kRawRecordSize;

std::string SettingsPath(const std::string &folder) { return folder + "/state.txt"; }
std::string ConfigPath(const std::string &folder) { return folder + "/config.bin"; }
std::string RecordsPath(const std::string &folder) { return folder + "/records.bin"; }

std::string_view BytesOf(const LoggerConfigRecord &config) {
    return {reinterpret_cast<const char *>(&config), sizeof config};
}

std::string_view BytesOf(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char *>(bytes.data()), bytes.size()};
}

}  // namespace

std::string TraceLogPath(const std::string &folder) { return folder + "/trace.log"; }
std::string ChangesPath(const std::string &folder) { return folder + "/changes"; }

std::optional<LoadedState> LoadState(const std::string &folder) {
    auto settings = ReadWholeFile(SettingsPath(folder), kMaxSettingsBytes);
    // Without state.txt the folder counts as empty even if other files exist; with it, a missing
    // config.bin or records.bin is an error.
    if (!settings) return std::nullopt;
    LoadedState loaded;
    std::optional<uint64_t> recordBytes;
    if (const auto error = ParseStateText(*settings, loaded.state, recordBytes); !error.empty())
        throw StateError(SettingsPath(folder) + ": " + error);
    loaded.stored.settings = std::move(*settings);

    const auto config = ReadWholeFile(ConfigPath(folder), sizeof(LoggerConfigRecord));
    if (!config) throw StateError(ConfigPath(folder) + " is missing");
    if (config->size() != sizeof(LoggerConfigRecord))
        throw StateError(ConfigPath(folder) + " holds " + std::to_string(config->size()) + " bytes, not " +
                         std::to_string(sizeof(LoggerConfigRecord)));
    std::memcpy(&loaded.state.config, config->data(), sizeof loaded.state.config);
    loaded.stored.config = loaded.state.config;

    auto records = ReadableFile::Open(RecordsPath(folder), kMaxRecordBytes);
    if (!records) throw StateError(RecordsPath(folder) + " is missing");
    // Bytes past the length state.txt goes with are an append whose session never finished.
    const std::size_t kept = std::min<uint64_t>(records->Size(), recordBytes.value_or(records->Size()));
    loaded.state.records = RecordMemory(std::move(records), kept);
    return loaded;
}

bool MatchesStored(const LoggerState &state, const StoredFiles &stored) {
    // The settings text is formatted only once config and records are known to be unchanged.
    return std::memcmp(&stored.config, &state.config, sizeof state.config) == 0 && !state.records.Replaced() &&
           state.records.AddedBytes().empty() && stored.settings == FormatStateText(state);
}

StoredFiles SaveState(const std::string &folder, const LoggerState &state, const std::optional<StoredFiles> &stored) {
    // The settings go last: state.txt names the length of records.bin it goes with, and only
    // appears once the files it goes with exist.
    bool wrote = false;
    if (!stored || std::memcmp(&stored->config, &state.config, sizeof state.config) != 0) {
        WriteFileAtomically(ConfigPath(folder), BytesOf(state.config));
        wrote = true;
    }
    if (!stored || state.records.Replaced()) {
        WriteFileAtomically(RecordsPath(folder), BytesOf(state.records.Bytes()));
        wrote = true;
    } else if (!state.records.AddedBytes().empty()) {
        // Starting at the kept length overwrites an unfinished append, and WriteTail cuts the file
        // after the new bytes: 800 kept and 40 added leave 840, even if 1000 were there.
        WriteTail(RecordsPath(folder), state.records.KeptBytes(), BytesOf(state.records.AddedBytes()));
        wrote = true;
    }
    StoredFiles saved{FormatStateText(state), state.config};
    if (!stored || stored->settings != saved.settings) {
        WriteFileAtomically(SettingsPath(folder), saved.settings);
        wrote = true;
    }
    // Counts once per save however many files were written, and after the last of them, so a
    // reader seeing the new count finds the whole state in place.
    if (wrote) IncrementCounter(ChangesPath(folder));
    return saved;
}
