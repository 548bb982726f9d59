#include "StateStore.h"

#include <cstring>

#include "StateFiles.h"
#include "StateText.h"

namespace {

constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

std::string SettingsPath(const std::string &folder) { return folder + "/state.txt"; }
std::string ConfigPath(const std::string &folder) { return folder + "/config.bin"; }
std::string RecordsPath(const std::string &folder) { return folder + "/records.bin"; }

std::string Required(const std::string &path, std::size_t maxBytes) {
    auto bytes = ReadWholeFile(path, maxBytes);
    if (!bytes) throw StateError(path + " is missing");
    return std::move(*bytes);
}

std::string_view BytesOf(const LoggerConfigRecord &config) {
    return {reinterpret_cast<const char *>(&config), sizeof config};
}

}  // namespace

std::string TraceLogPath(const std::string &folder) { return folder + "/trace.log"; }

std::optional<LoggerState> LoadState(const std::string &folder) {
    const auto settings = ReadWholeFile(SettingsPath(folder), kMaxSettingsBytes);
    if (!settings) return std::nullopt;
    LoggerState state;
    if (const auto error = ParseStateText(*settings, state); !error.empty())
        throw StateError(SettingsPath(folder) + ": " + error);

    const std::string config = Required(ConfigPath(folder), sizeof(LoggerConfigRecord));
    if (config.size() != sizeof(LoggerConfigRecord))
        throw StateError(ConfigPath(folder) + " holds " + std::to_string(config.size()) + " bytes, not " +
                         std::to_string(sizeof(LoggerConfigRecord)));
    std::memcpy(&state.config, config.data(), sizeof state.config);

    const std::string records = Required(RecordsPath(folder), std::size_t{kMaxCapacityRecords} * kRawRecordSize);
    state.records.assign(records.begin(), records.end());
    return state;
}

void SaveState(const std::string &folder, const LoggerState &state, const std::optional<LoggerState> &before) {
    // The settings go last: a state.txt only appears once the files it goes with exist.
    if (!before || std::memcmp(&before->config, &state.config, sizeof state.config) != 0)
        WriteFileAtomically(ConfigPath(folder), BytesOf(state.config));
    if (!before || before->records != state.records)
        WriteFileAtomically(RecordsPath(folder),
                            {reinterpret_cast<const char *>(state.records.data()), state.records.size()});
    const std::string settings = FormatStateText(state);
    if (!before || FormatStateText(*before) != settings) WriteFileAtomically(SettingsPath(folder), settings);
}
