/*
 * Defines the single table of stored settings and the code that reads, applies and writes it.
 * SettingsTable lists each value with its kind, its Settings member, its fallback, an optional
 * clamp and its write position, and SettingOf finds an entry from a member pointer. StoredSettings
 * first copies every readable value out of a RegistryKey. ApplyTo then turns those values into
 * running settings, filling absent ones from fallbacks and clamping integers. WriteSettingsValues
 * goes the other way in writeOrder, and FirstStartValues builds a key whose two booleans differ
 * from their table defaults.
 */
#include "config/SettingsTable.h"

#include "config/RegistryValue.h"
#include "util/AsciiCase.h"

#include <algorithm>
#include <stdexcept>

namespace vorlane {

namespace {

int ConnectionTimeoutInRange(int seconds)
{
    // Outside 1..600 seconds the table's default of 60 is used instead: a stored 0 or 900 loads as
    // 60, while 30 stays 30.
    return seconds < 1 || seconds > 600 ? 60 : seconds;
}

// A detail this version does not know shows everything, as before the setting existed.
int NotificationDetailInRange(int detail)
{
    // A stored -1 or 3 loads as 0, and 1 or 2 are kept.
    return detail < 0 || detail > 2 ? 0 : detail;
}

// Below the 25 minutes after which the connection is renewed anyway.
int IdleHeartbeatInRange(int seconds)
{
    // Anything under 2 seconds or over 1500 (25 minutes) becomes kDefaultIdleHeartbeat: 1 and 1501
    // are replaced, 1500 is kept.
    return seconds < 2 || seconds > 1500 ? kDefaultIdleHeartbeat : seconds;
}

} // namespace

// Fields are given by position: name, kind, member, fallback, clamp, writeOrder and an optional
// written name. The function-local static is built once, on the first call. StoredSettings keeps
// string_views into the names, and the static makes them last for the whole program.
const std::vector<SettingEntry>& SettingsTable()
{
    using K = SettingKind;
    // In the order they are read; writeOrder gives the order of the settings dialog's OK.
    static const std::vector<SettingEntry> table = {
        {"LogToFile", K::Boolean, &Settings::LogToFile, false, nullptr, 12},
        {"DisplayMessage", K::Boolean, &Settings::DisplayMessage, true, nullptr, 1},
        {"AutoHide", K::Boolean, &Settings::AutoHide, true, nullptr, 2},
        {"AutoHideTime", K::Integer, &Settings::AutoHideTime, 3, nullptr, 3},
        {"SystemBeep", K::Boolean, &Settings::SystemBeep, true, nullptr, 4},
        {"PlaySound", K::Boolean, &Settings::PlaySound, false, nullptr, 5},
        {"WaveFile", K::String, &Settings::WaveFile, std::string_view(), nullptr, 6},
        {"DisplayHeaders", K::Boolean, &Settings::DisplayHeaders, false, nullptr, 7},
        // Absent in settings stored before it existed: off, as those polls announced.
        {"AnnounceUnseenOnly", K::Boolean, &Settings::AnnounceUnseenOnly, false, nullptr, 8},
        {"StartClient", K::Boolean, &Settings::StartClient, false, nullptr, 9},
        {"MailClient", K::String, &Settings::MailClient, std::string_view(), nullptr, 10},
        {"SyncronizeTime", K::Boolean, &Settings::SyncronizeTime, false, nullptr, 11},
        // Absent, the time server keeps the name it had (and synchronizing is off).
        {"TimeServer", K::String, &Settings::TimeServer, std::nullopt, nullptr, 13},
        {"TimeSynchronizationInterval", K::Integer, &Settings::TimeSynchronizationInterval, 0,
         nullptr, 14},
        {"IconClickAction", K::Integer, &Settings::IconClickAction, 0, nullptr, 15},
        {"ConnectionType", K::Boolean, &Settings::ConnectionType, false, nullptr, 17},
        {"ConnectionTimeout", K::Integer, &Settings::ConnectionTimeout, 60,
         ConnectionTimeoutInRange, 16},
        {"RasConnection", K::String, &Settings::RasConnection, std::string_view(), nullptr, 18,
         "RASConnection"},
        {"DesktopNotification", K::Boolean, &Settings::DesktopNotification, false, nullptr, 19},
        // What a notification shows of the new mail (NoticeDetail).
        {"NotificationDetail", K::Integer, &Settings::NotificationDetail, 0,
         NotificationDetailInRange, 20},
        {"IdleHeartbeat", K::Integer, &Settings::IdleHeartbeat, kDefaultIdleHeartbeat,
         IdleHeartbeatInRange, kNotWritten},
    };
    return table;
}

namespace {

// The search matches both the variant alternative and the pointer, so an entry of another type or
// for another member is passed over. A member that is not in the table throws std::logic_error
// instead of returning anything.
template <typename Member> const SettingEntry& FindSetting(Member member)
{
    for (const auto& entry : SettingsTable())
        if (const auto* kept = std::get_if<Member>(&entry.member); kept && *kept == member)
            return entry;
    throw std::logic_error("a setting missing from the table");
}

} // namespace

const SettingEntry& SettingOf(bool Settings::*member)
{
    return FindSetting(member);
}

const SettingEntry& SettingOf(int Settings::*member)
{
    return FindSetting(member);
}

const SettingEntry& SettingOf(std::string Settings::*member)
{
    return FindSetting(member);
}

// Entries are kept in table order, one per table name. A String setting is read with ReadString,
// and every other kind, booleans included, with ReadInteger, so a boolean keeps its full number. A
// value of the wrong kind goes to problem and is left out, so later lookups see it as absent.
// Values whose names are not in the table are never copied.
StoredSettings::StoredSettings(const RegistryKey& key, const ValueProblem& problem)
{
    for (const auto& entry : SettingsTable()) {
        if (entry.kind == SettingKind::String) {
            if (auto text = ReadPresent(key, entry.name, ReadString, problem))
                values_.emplace_back(entry.name, std::move(*text));
        } else if (const auto number = ReadPresent(key, entry.name, ReadInteger, problem)) {
            values_.emplace_back(entry.name, *number);
        }
    }
}

const std::variant<int, std::string>* StoredSettings::Find(std::string_view name) const
{
    // Names compare without letter case, so a stored "autohide" is found as AutoHide.
    const auto found = std::find_if(values_.begin(), values_.end(), [&](const auto& value) {
        return EqualsIgnoringCase(value.first, name);
    });
    return found == values_.end() ? nullptr : &found->second;
}

bool StoredSettings::Has(std::string_view name) const
{
    return Find(name) != nullptr;
}

std::optional<int> StoredSettings::Integer(std::string_view name) const
{
    const auto* value = Find(name);
    if (value == nullptr || !std::holds_alternative<int>(*value))
        return std::nullopt;
    return std::get<int>(*value);
}

std::optional<bool> StoredSettings::Boolean(std::string_view name) const
{
    const auto number = Integer(name);
    // Any number but zero is true: a stored 2 reads as true, though Integer(bool member) still
    // gives 2.
    return number ? std::optional<bool>(*number != 0) : std::nullopt;
}

std::optional<bool> StoredSettings::Boolean(bool Settings::*member) const
{
    return Boolean(SettingOf(member).name);
}

std::optional<int> StoredSettings::Integer(int Settings::*member) const
{
    return Integer(SettingOf(member).name);
}

std::optional<int> StoredSettings::Integer(bool Settings::*member) const
{
    return Integer(SettingOf(member).name);
}

std::optional<std::string> StoredSettings::String(std::string Settings::*member) const
{
    return String(SettingOf(member).name);
}

std::optional<std::string> StoredSettings::String(std::string_view name) const
{
    const auto* value = Find(name);
    if (value == nullptr || !std::holds_alternative<std::string>(*value))
        return std::nullopt;
    return std::get<std::string>(*value);
}

void StoredSettings::ApplyTo(Settings& settings) const
{
    for (const auto& entry : SettingsTable()) {
        // An absent value with no fallback leaves the member as it was. In the table, TimeServer
        // is the only such entry.
        if (!Has(entry.name) && !entry.fallback)
            continue;
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(settings.*member)>;
                // The member pointer's type picks the branch at compile time. The fallback's
                // alternative has to match it, or std::get throws std::bad_variant_access.
                if constexpr (std::is_same_v<T, bool>) {
                    const auto stored = Boolean(entry.name);
                    settings.*member = stored ? *stored : std::get<bool>(*entry.fallback);
                } else if constexpr (std::is_same_v<T, int>) {
                    const auto stored = Integer(entry.name);
                    settings.*member = stored ? *stored : std::get<int>(*entry.fallback);
                    // The clamp applies to stored and fallback values alike, so a stored
                    // ConnectionTimeout of 0 ends as 60.
                    if (entry.clamp != nullptr)
                        settings.*member = entry.clamp(settings.*member);
                } else {
                    // TimeServer only gets here when it is stored, so its missing fallback is
                    // never dereferenced.
                    auto stored = String(entry.name);
                    settings.*member =
                        stored ? std::move(*stored)
                               : std::string(std::get<std::string_view>(*entry.fallback));
                }
            },
            entry.member);
    }
}

void WriteSettingsValues(RegistryKey& key, const Settings& settings)
{
    // IdleHeartbeat, marked kNotWritten, is left out, so the dialog's OK never overwrites what the
    // file holds for it.
    std::vector<const SettingEntry*> order;
    for (const auto& entry : SettingsTable())
        if (entry.writeOrder != kNotWritten)
            order.push_back(&entry);
    // The writeOrder values are all distinct, so the unstable sort still gives one order.
    // LogToFile, first in the table, is written twelfth, after SyncronizeTime.
    std::sort(order.begin(), order.end(), [](const SettingEntry* a, const SettingEntry* b) {
        return a->writeOrder < b->writeOrder;
    });
    for (const auto* entry : order) {
        std::visit(
            [&](auto member) {
                const auto& value = settings.*member;
                using T = std::remove_cvref_t<decltype(value)>;
                // Each value is written under WrittenName, so RasConnection is stored as
                // "RASConnection".
                if constexpr (std::is_same_v<T, bool>)
                    key.SetValue(entry->WrittenName(), BooleanValue(value));
                else if constexpr (std::is_same_v<T, int>)
                    key.SetValue(entry->WrittenName(), IntegerValue(value));
                else
                    key.SetValue(entry->WrittenName(), StringValue(value));
            },
            entry->member);
    }
}

RegistryKey FirstStartValues()
{
    RegistryKey key;
    // SettingOf gives the table's spelling of each name. The key holds only these two values, both
    // true.
    for (const auto member : {&Settings::AnnounceUnseenOnly, &Settings::DesktopNotification})
        key.SetValue(std::string(SettingOf(member).name), BooleanValue(true));
    return key;
}

} // namespace vorlane
