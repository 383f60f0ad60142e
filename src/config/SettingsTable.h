#pragma once

#include "config/RegistryError.h"
#include "config/RegistryKey.h"
#include "config/Settings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorlane {

// The kinds of stored values, as the registry holds them.
enum class SettingKind
{
    Boolean, // REG_DWORD, any number but 0 is true
    Integer, // REG_DWORD, signed 32 bits
    String,  // REG_SZ or REG_EXPAND_SZ
};

// One value of the settings key: its name, kind, default and where the running settings keep
// it. Loading, writing and the settings dialog all walk this one table.
struct SettingEntry
{
    std::string_view name; // names compare without letter case
    SettingKind kind;
    std::variant<bool Settings::*, int Settings::*, std::string Settings::*> member;
    // When the value is absent; none for a setting that then keeps what it held before.
    std::optional<std::variant<bool, int, std::string_view>> fallback;
    // Loading replaces a stored number outside its range (integers only).
    int (*clamp)(int) = nullptr;
    // Where the settings dialog's OK writes it among the others (kNotWritten: the dialog leaves
    // it as stored), and how it spells it there when not as name.
    int writeOrder = 0;
    std::string_view writtenName = {};

    std::string_view WrittenName() const { return writtenName.empty() ? name : writtenName; }
};

// The writeOrder of a setting the dialog does not show: only the file holds it.
inline constexpr int kNotWritten = -1;

// The values in the order they are read, the order that lets LogToFile govern the log of the
// rest of a load.
const std::vector<SettingEntry>& SettingsTable();
// The value that keeps this setting.
const SettingEntry& SettingOf(bool Settings::*member);
const SettingEntry& SettingOf(int Settings::*member);
const SettingEntry& SettingOf(std::string Settings::*member);

// A stored value that cannot be read (of the wrong kind).
using ValueProblem = std::function<void(const RegistryError& error)>;

// Reads the named value when it is there; one of the wrong kind is told and taken as absent.
template <typename Reader>
auto ReadPresent(const RegistryKey& key, std::string_view name, Reader read,
                 const ValueProblem& problem)
    -> std::optional<decltype(read(RegistryValue(), name))>
{
    const auto* value = key.FindValue(name);
    if (value == nullptr)
        return std::nullopt;
    try {
        return read(*value, name);
    } catch (const RegistryError& error) {
        if (problem)
            problem(error);
        return std::nullopt;
    }
}

// The settings key's values as they are stored, read by the table: every value present and
// readable, booleans with the number they hold. A value of the wrong kind is told and absent.
class StoredSettings
{
public:
    StoredSettings() = default;
    StoredSettings(const RegistryKey& key, const ValueProblem& problem);

    // The stored value of a setting, named by where the running settings keep it.
    template <typename T> bool Has(T Settings::*member) const
    {
        return Has(SettingOf(member).name);
    }
    std::optional<bool> Boolean(bool Settings::*member) const;
    std::optional<int> Integer(int Settings::*member) const;
    // A boolean setting's stored number (settings kept as numbers with more than two values).
    std::optional<int> Integer(bool Settings::*member) const;
    std::optional<std::string> String(std::string Settings::*member) const;

    // The running settings: stored values, defaults for absent ones, clamps applied.
    void ApplyTo(Settings& settings) const;

private:
    bool Has(std::string_view name) const;
    std::optional<bool> Boolean(std::string_view name) const;
    std::optional<int> Integer(std::string_view name) const;
    std::optional<std::string> String(std::string_view name) const;
    const std::variant<int, std::string>* Find(std::string_view name) const;

    std::vector<std::pair<std::string_view, std::variant<int, std::string>>> values_;
};

// Writes every value of the table from the settings, in the dialog's order.
void WriteSettingsValues(RegistryKey& key, const Settings& settings);

// What the settings dialog of a first start (no settings file yet) shows besides the defaults:
// new mail is what no earlier check listed, and it comes as a desktop notification too. A file
// that exists, the Windows program's too, keeps what it says.
RegistryKey FirstStartValues();

} // namespace vorlane
