// SPDX-License-Identifier: MIT
#include "setup/SetupDlg.h"

#include <QtConcurrent/QtConcurrentRun>

#include "archive/ArchiveChoice.h"
#include "archive/AuditEvents.h"
#include "archive/ChosenArchive.h"
#include "archive/Provenance.h"
#include "device/ConfigWrite.h"
#include "device/Device.h"
#include "device/IntervalTable.h"
#include "device/TemperatureUnit.h"
#include "logger/Description.h"
#include "logger/IntervalText.h"
#include "logger/TemperatureLimits.h"
#include "platform/Clock.h"
#include "platform/ExeFolder.h"
#include "platform/PathBytes.h"
#include "platform/StringTable.h"
#include "setup/ClockText.h"
#include "setup/ParseInteger.h"
#include "setup/SetupTemplate.h"
#include "ui/HelpFile.h"
#include "ui/ItemCaption.h"

using namespace setup_ids;

namespace {

constexpr int kPollTimer = 1;
constexpr int kPollPeriodMs = 250;
constexpr int kClockTimer = 2;
constexpr int kClockPeriodMs = 1000;
constexpr int kSaveDoneTimer = 3;
constexpr int kSaveDonePeriodMs = 1000;

QString UnitText(bool celsius) { return celsius ? QStringLiteral("\u00B0C") : QStringLiteral("\u00B0F"); }

// Appends the write to the chosen archive's audit trail unless archiving is off; empty, or why not.
QString RecordWriteInArchive(const std::string &programFolder, const LoggerConfigRecord &before,
                             const LoggerConfigRecord &after) {
    const StoredArchiveChoice stored = ReadArchiveChoice(programFolder);
    if (!stored.choice) return stored.problem;
    if (!stored.choice->archiving) return {};
    const OpenedArchive opened = OpenChosenArchive(programFolder);
    if (!opened.archive) return opened.problem;
    return RecordConfigurationWrite(*opened.archive, before, after, CurrentProvenance());
}

}  // namespace

CSetupDlg::~CSetupDlg() { m_auditRecord.waitForFinished(); }

CSetupDlg::CSetupDlg(LoggerSession &session, QWidget *parent)
    : Dialog(SetupTemplate(), parent), m_session(session) {
    OnClicked(kClose, [this] { OnCloseClicked(); });
    OnClicked(kSave, [this] { OnSaveClicked(); });
    OnClicked(kHelp, [this] { OnHelpClicked(); });
    OnClicked(kCelsius, [this] { OnCelsiusClicked(); });
    OnClicked(kFahrenheit, [this] { OnFahrenheitClicked(); });
}

bool CSetupDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    m_loadedConfig = m_session.LoggerConfig;
    m_loggerOpenForSave = false;
    SetTitle(Text(TextId::kSetupTitle));
    const std::pair<int, TextId> captions[] = {{kSettingsGroup, TextId::kSettings},
                                               {kGeneralLabel, TextId::kGeneral},
                                               {kProductLabel, TextId::kProductNumber},
                                               {kDateFormatLabel, TextId::kDateTimeFormat},
                                               {kClockLabel, TextId::kCurrentDateTime},
                                               {kDescriptionLabel, TextId::kUnitDescription},
                                               {kIntervalLabel, TextId::kInterval},
                                               {kDateFormat, TextId::kMonthDateYearTime},
                                               {kTimeSync, TextId::kTimeSynchronization},
                                               {kUnitGroup, TextId::kTemperatureUnit},
                                               {kAlarmGroup, TextId::kAlarmUnit},
                                               {kAlarmLimitLabel, TextId::kAlarmLimit},
                                               {kHighHumidityLabel, TextId::kHighHumidityLimit},
                                               {kLowHumidityLabel, TextId::kLowHumidityLimit},
                                               {kHighHumidityUnit, TextId::kHumidityUnit},
                                               {kLowHumidityUnit, TextId::kHumidityUnit},
                                               {kHighTemperatureLabel, TextId::kHighTemperatureLimit},
                                               {kLowTemperatureLabel, TextId::kLowTemperatureLimit},
                                               {kHelp, TextId::kHelp},
                                               {kSave, TextId::kSaveSettings},
                                               {kClose, TextId::kClose}};
    for (const auto &[control, text] : captions) SetItemCaption(*this, control, text);
    for (const char *fixed : {"5sec", "10sec", "30sec", "1min", "5min", "10min", "30min"})
        AddComboEntry(kInterval, QString::fromLatin1(fixed));
    AddComboEntry(kInterval, Text(TextId::kOneHour));
    AddComboEntry(kInterval, Text(TextId::kTwoHours));
    m_clockLoaded = false;
    m_saveAsked = false;
    m_opening = std::make_unique<QObject>();
    LoadLoggerConfig();
    SetTimer(kPollTimer, kPollPeriodMs);
    return true;
}

void CSetupDlg::LoadLoggerConfig() {
    struct Load {
        bool read = false;
        LoggerConfigRecord config{};
    };
    m_session.Ask(
        m_opening.get(),
        [config = m_session.LoggerConfig](Device &device) {
            Load load{false, config};
            if (device.LoggerOpen() == -1) return load;
            load.read = device.LoggerReadConfig(&load.config) != 0;
            device.LoggerClose();
            return load;
        },
        [this](const Load &load) {
            if (load.read) ShowLoadedConfig(load.config);
        });
}

// A failed open or read changes nothing: no message, the controls keep what they showed.
void CSetupDlg::ShowLoadedConfig(const LoggerConfigRecord &config) {
    m_session.LoggerConfig = config;
    m_loadedConfig = m_session.LoggerConfig;
    m_session.loggerConfigClockAt = CurrentTime();
    // The clock ticks from the moment it is shown: a frozen display would be written back, setting
    // the logger's clock behind by the time the window stayed open.
    m_clockLoaded = true;
    TickClockWhileLoaded();

    SetItemCaption(*this, kProduct, TextId::kProductName);
    SetItemText(kClock, FormatClock(m_session.LoggerConfig.clock));
    SetItemText(kDescription, ShownDescription(m_session.LoggerConfig));
    SetComboSelection(kInterval, IntervalIndex(m_session.LoggerConfig.intervalSeconds));
    // An interval the list lacks (set from the command line) is shown in the list's forms, so the
    // user sees it and Save writes it back; one out of range stays blank and is kept as it is.
    const QString intervalText = FormatInterval(m_session.LoggerConfig.intervalSeconds);
    if (IntervalIndex(m_session.LoggerConfig.intervalSeconds) < 0 && ParseInterval(intervalText))
        SetItemText(kInterval, intervalText);
    const bool fahrenheit = IsFahrenheit(m_session.LoggerConfig.temperatureUnit);
    CheckItem(fahrenheit ? kFahrenheit : kCelsius, true);
    m_session.fahrenheitActive = fahrenheit ? 1 : 0;
    m_session.celsiusActive = fahrenheit ? 0 : 1;
    CheckItem(m_session.LoggerConfig.alarmState == 0 ? kAlarmOn : kAlarmOff, true);
    SetItemText(kHighHumidity, QString::number(m_session.LoggerConfig.highHumidityLimit));
    SetItemText(kLowHumidity, QString::number(m_session.LoggerConfig.lowHumidityLimit));
    SetItemText(kHighTemperature, QString::number(m_session.LoggerConfig.highTemperatureLimit));
    SetItemText(kLowTemperature, QString::number(m_session.LoggerConfig.lowTemperatureLimit));
    ShowTemperatureUnit(m_session.LoggerConfig.temperatureUnit);
}

void CSetupDlg::RefreshConnectionState() {
    const bool connected = m_session.loggerConnected == 1;
    if (!connected) {
        m_clockLoaded = false;  // whatever logger comes next has a clock of its own
        for (int id : {kProduct, kClock, kDescription}) SetItemCaption(*this, id, TextId::kBlank);
        CheckItem(kTimeSync, true);
        SetComboSelection(kInterval, -1);
        CheckItem(kFahrenheit, false);
        CheckItem(kCelsius, false);
        for (int id : {kHighHumidity, kLowHumidity, kHighTemperature, kLowTemperature})
            SetItemCaption(*this, id, TextId::kBlank);
    }
    ShowTemperatureUnit(m_session.LoggerConfig.temperatureUnit);
    EnableItem(kSave, connected);
    TickClockWhileLoaded();
    SetTimer(kPollTimer, kPollPeriodMs);
}

// Only a clock read from the logger by this window is worth advancing: any other record's clock
// is stale.
void CSetupDlg::TickClockWhileLoaded() {
    if (m_session.loggerConnected == 1 && m_clockLoaded)
        SetTimer(kClockTimer, kClockPeriodMs);
    else
        KillTimer(kClockTimer);
}

void CSetupDlg::ShowTemperatureUnit(int32_t unit) {
    // The labels keep this window's own reading, exactly 1 for °C, where the radios follow IsFahrenheit.
    SetItemText(kHighTemperatureUnit, UnitText(unit == 1));
    SetItemText(kLowTemperatureUnit, UnitText(unit == 1));
}

void CSetupDlg::OnTimer(int timerId) {
    switch (timerId) {
        case kPollTimer:
            // Skipped while a call is unanswered (the library may be stuck in one): the calls
            // keep their order, and the window answers its user meanwhile.
            if (!m_session.CallInFlight()) PollAttachment();
            break;
        case kClockTimer:
            TickClock();
            break;
        case kSaveDoneTimer:
            CompleteSave();
            break;
        default:
            Dialog::OnTimer(timerId);
    }
}

void CSetupDlg::PollAttachment() {
    m_session.Ask(
        m_opening.get(), [](Device &device) { return device.LoggerIsAttached() != 0; },
        [this](bool attached) {
            if (!attached) {
                if (m_session.loggerConnected == 1) {
                    m_session.loggerConnected = 0;
                    RefreshConnectionState();
                }
            } else if (m_session.loggerConnected == 0) {
                m_session.loggerConnected = 1;
                RefreshConnectionState();
                LoadLoggerConfig();
            }
        });
}

void CSetupDlg::TickClock() {
    ++m_session.LoggerConfig.clock;  // unsigned: wraps
    SetItemText(kClock, FormatClock(m_session.LoggerConfig.clock));
}

void CSetupDlg::OnSaveClicked() {
    if (m_saveAsked) return;  // the last Save's write has not answered yet
    StoreDescription(m_session.LoggerConfig, ItemText(kDescription));
    // The clock written is the PC's when synchronisation is asked for or no clock was read,
    // otherwise the one shown, which the tick keeps advancing.
    if (IsItemChecked(kTimeSync) || !m_clockLoaded) m_session.LoggerConfig.clock = static_cast<uint32_t>(CurrentTime());
    // An entry of the list, or an interval typed in its forms; an empty list (the loaded interval
    // is not one of its entries) keeps the logger's own. Anything else is refused, nothing written.
    const QString intervalText = ItemText(kInterval);
    if (!intervalText.trimmed().isEmpty()) {
        const std::optional<uint32_t> interval = ParseInterval(intervalText);
        if (!interval) {
            ShowWarning(TextId::kIntervalRefused, MessageIcon::Error);
            return;
        }
        m_session.LoggerConfig.intervalSeconds = *interval;
    }
    if (IsItemChecked(kFahrenheit))
        m_session.LoggerConfig.temperatureUnit = kFahrenheitUnit;
    else if (IsItemChecked(kCelsius))
        m_session.LoggerConfig.temperatureUnit = kCelsiusUnit;
    if (!TakeHumidityLimit(kHighHumidity, TextId::kHighHumidityNotInteger, m_session.LoggerConfig.highHumidityLimit)) return;
    if (!TakeHumidityLimit(kLowHumidity, TextId::kLowHumidityNotInteger, m_session.LoggerConfig.lowHumidityLimit)) return;
    m_session.LoggerConfig.highTemperatureLimit = ParseInteger(ItemText(kHighTemperature));
    m_session.LoggerConfig.lowTemperatureLimit = ParseInteger(ItemText(kLowTemperature));

    std::optional<int32_t> alarm;
    if (IsItemChecked(kAlarmOn))
        alarm = 0;
    else if (IsItemChecked(kAlarmOff))
        alarm = 1;
    enum class Outcome { kOpenFailed, kWriteFailed, kWritten };
    struct Write {
        Outcome outcome = Outcome::kOpenFailed;
        LoggerConfigRecord config{};  // as written
    };
    m_saveAsked = true;
    m_session.Ask(
        m_opening.get(),
        [config = m_session.LoggerConfig, alarm](Device &device) {
            Write write{Outcome::kOpenFailed, config};
            if (device.LoggerOpen() == -1) return write;
            if (alarm) write.config.alarmState = *alarm;
            write.outcome = WriteLoggerConfig(device, write.config) != 0 ? Outcome::kWritten : Outcome::kWriteFailed;
            return write;
        },
        [this](const Write &write) {
            m_saveAsked = false;
            if (write.outcome == Outcome::kOpenFailed) {
                ShowWarning(TextId::kSetupOpenFailed, MessageIcon::Error);
                return;
            }
            m_session.LoggerConfig = write.config;
            if (write.outcome == Outcome::kWriteFailed) {
                ShowWarning(TextId::kSettingsSaveFailed, MessageIcon::Error);
                m_session.Send([](Device &device) { device.LoggerClose(); });
                return;
            }
            SaveWritten();
        });
}

void CSetupDlg::SaveWritten() {
    // Recorded off this thread (the archive may be a server across a network); the completion
    // shows a failure after its own message.
    m_auditRecord = QtConcurrent::run(RecordWriteInArchive, PathToBytes(ExeFolder()), m_loadedConfig, m_session.LoggerConfig);
    m_loadedConfig = m_session.LoggerConfig;
    m_session.loggerConfigClockAt = CurrentTime();
    m_clockLoaded = true;        // the logger now keeps the clock just written
    m_loggerOpenForSave = true;  // until the completion has shown its message
    EnableItem(kSave, false);
    EnableItem(kClose, false);
    SetTimer(kSaveDoneTimer, kSaveDonePeriodMs);
}

bool CSetupDlg::TakeHumidityLimit(int editId, TextId refusal, int32_t &limit) {
    const int32_t value = ParseInteger(ItemText(editId));
    if (value < 0) {
        ShowWarning(refusal, MessageIcon::Error);
        return false;
    }
    limit = value;
    return true;
}

void CSetupDlg::CompleteSave() {
    KillTimer(kSaveDoneTimer);
    EnableItem(kSave, true);
    EnableItem(kClose, true);
    RefreshConnectionState();
    ShowWarning(TextId::kSettingsSaved, MessageIcon::Information);
    m_session.Send([](Device &device) { device.LoggerClose(); });
    m_loggerOpenForSave = false;
    ShowAuditProblem();
}

void CSetupDlg::ShowAuditProblem() {
    if (!m_auditRecord.isValid()) return;
    const QString problem = m_auditRecord.result();  // waits, rarely: the write was a second ago
    m_auditRecord = {};
    if (!problem.isEmpty())
        ShowMessageBox(
            {this, Text(TextId::kSettingsNotAudited).arg(problem), Text(TextId::kWarning), MessageIcon::Warning});
}

void CSetupDlg::OnDestroy() {
    m_auditRecord.waitForFinished();  // a row under way is let finish, never cut off
    // Ended before the completion could close the logger, or before the save's write answered
    // (that answer is not this window's any more): the close follows the write.
    if (m_loggerOpenForSave || m_saveAsked) {
        m_session.Send([](Device &device) { device.LoggerClose(); });
        m_loggerOpenForSave = false;
        m_saveAsked = false;
    }
    m_opening.reset();  // answers still to come are not this window's any more
    m_session.LoggerConfig = m_loadedConfig;
}

void CSetupDlg::OnCelsiusClicked() {
    if (m_session.fahrenheitActive == 0) return;  // already in °C: never convert twice
    m_session.fahrenheitActive = m_session.fahrenheitActive == 0 ? 1 : 0;
    m_session.celsiusActive = m_session.celsiusActive == 0 ? 1 : 0;
    ConvertTemperatureLimits(FahrenheitLimitToCelsius, UnitText(true));
}

void CSetupDlg::OnFahrenheitClicked() {
    if (m_session.celsiusActive == 0) return;
    m_session.celsiusActive = m_session.celsiusActive == 0 ? 1 : 0;
    m_session.fahrenheitActive = m_session.fahrenheitActive == 0 ? 1 : 0;
    ConvertTemperatureLimits(CelsiusLimitToFahrenheit, UnitText(false));
}

void CSetupDlg::ConvertTemperatureLimits(int32_t (*convert)(int32_t), const QString &unitText) {
    const int32_t high = convert(ParseInteger(ItemText(kHighTemperature)));
    SetItemText(kHighTemperature, QString::number(high));
    m_session.LoggerConfig.highTemperatureLimit = high;
    const int32_t low = convert(ParseInteger(ItemText(kLowTemperature)));
    SetItemText(kLowTemperature, QString::number(low));
    m_session.LoggerConfig.lowTemperatureLimit = low;
    SetItemText(kHighTemperatureUnit, unitText);
    SetItemText(kLowTemperatureUnit, unitText);
}

void CSetupDlg::OnHelpClicked() { OpenHelpFile(QStringLiteral("setup.html")); }

void CSetupDlg::OnCloseClicked() { EndDialog(QDialog::Rejected); }

void CSetupDlg::ShowWarning(TextId message, MessageIcon icon) {
    ShowMessageBox({this, Text(message), Text(TextId::kWarning), icon});
}
