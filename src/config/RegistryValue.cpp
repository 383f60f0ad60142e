/*
 * Converts the program's kinds to typed registry values and back, keeping numbers as little-endian
 * bytes through LittleEndian and FromLittleEndian. Each Read function checks the type number, then
 * the data length, and throws RegistryError carrying the value's line.
 */
#include "config/RegistryValue.h"

#include "config/RegistryError.h"

#include <bit>

namespace vorlane {

namespace {

// Takes the low size bytes of bits, lowest first: 0x0102 with size 4 gives 02 01 00 00.
std::string LittleEndian(std::uint64_t bits, std::size_t size)
{
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return data;
}

std::uint64_t FromLittleEndian(std::string_view data)
{
    std::uint64_t bits = 0;
    // Starts at the last byte so the first one ends lowest; callers check the length first, since
    // more than 8 bytes would push the early ones out.
    for (std::size_t i = data.size(); i-- > 0;)
        bits = (bits << 8) | static_cast<unsigned char>(data[i]);
    return bits;
}

void RequireStringType(const RegistryValue& value, std::string_view name)
{
    if (value.type != REG_SZ && value.type != REG_EXPAND_SZ)
        throw RegistryError::InvalidDataType(name, value.line);
}

} // namespace

RegistryValue StringValue(std::string_view text)
{
    return {REG_SZ, std::string(text)};
}

RegistryValue IntegerValue(std::int32_t number)
{
    // The unsigned cast keeps the two's-complement bits, so -1 is stored as FF FF FF FF.
    return {REG_DWORD, LittleEndian(static_cast<std::uint32_t>(number), 4)};
}

RegistryValue BooleanValue(bool flag)
{
    return IntegerValue(flag ? 1 : 0);
}

RegistryValue DateTimeValue(double days)
{
    return {REG_BINARY, LittleEndian(std::bit_cast<std::uint64_t>(days), 8)};
}

RegistryValue MultiStringValue(const std::vector<std::string>& texts)
{
    RegistryValue value{REG_MULTI_SZ, {}};
    for (const auto& text : texts) {
        value.data += text;
        value.data += '\0';
    }
    // The closing zero; an empty list is a single zero byte, which reads back as no strings.
    value.data += '\0';
    return value;
}

std::vector<std::string> ReadMultiString(const RegistryValue& value, std::string_view name)
{
    if (value.type != REG_MULTI_SZ)
        throw RegistryError::InvalidDataType(name, value.line);
    std::vector<std::string> texts;
    for (std::size_t at = 0; at < value.data.size();) {
        auto end = value.data.find('\0', at);
        if (end == std::string::npos)
            end = value.data.size();
        // An empty string, whether two zeros in a row or the closing zero, ends the list and later
        // bytes are ignored.
        if (end == at)
            break;
        texts.push_back(value.data.substr(at, end - at));
        at = end + 1;
    }
    return texts;
}

std::int32_t ReadInteger(const RegistryValue& value, std::string_view name)
{
    if (value.type != REG_DWORD)
        throw RegistryError::InvalidDataType(name, value.line);
    if (value.data.size() != 4)
        throw RegistryError::FailedToGetData(name, value.line);
    // Going through uint32 back to int32 turns FF FF FF FF into -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(FromLittleEndian(value.data)));
}

bool ReadBoolean(const RegistryValue& value, std::string_view name)
{
    return ReadInteger(value, name) != 0;
}

std::string ReadString(const RegistryValue& value, std::string_view name)
{
    RequireStringType(value, name);
    return value.data.substr(0, value.data.find('\0'));
}

std::string ReadStringData(const RegistryValue& value, std::string_view name)
{
    RequireStringType(value, name);
    return value.data;
}

double ReadDateTime(const RegistryValue& value, std::string_view name)
{
    // Fewer than 8 bytes counts as the wrong kind, more than 8 as data that does not fit.
    if (value.type != REG_BINARY || value.data.size() < 8)
        throw RegistryError::InvalidDataType(name, value.line);
    if (value.data.size() > 8)
        throw RegistryError::FailedToGetData(name, value.line);
    return std::bit_cast<double>(FromLittleEndian(value.data));
}

} // namespace vorlane
