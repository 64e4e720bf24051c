#pragma once
// Reads and writes the settings file: the text resource "Quillmoor" (Resources/Quillmoor.json in
// the game's assets), compact JSON with its keys in field order.

#include "platform/content/FieldReader.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceFiles.h"
#include "platform/device/DeviceJson.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Quillmoor::Scripts::Settings {

class SettingsJson {
public:
    SettingsJson() = delete;

    /// The settings file: <assets>/Resources/Quillmoor.json, following platform::SetAssetsDir.
    static std::filesystem::path _path();
    /// The text resource the settings are read from.
    static constexpr std::string_view _assetName = "Quillmoor";

    /// The settings read from the resource. Without the resource, a default T; keys the text
    /// leaves out keep their defaults. Text that does not parse, or a value of the wrong kind,
    /// gives one warning naming the file and the fault, and a default T.
    template <class T>
    static T Load() {
        const std::optional<std::string> text = platform::LoadTextResource(_assetName);
        return text ? FromText<T>(*text) : T{};
    }

    /// The settings `text` holds, read as Load reads the file's text (a fault warns and gives a
    /// default T). A fault's message names the line and column, quoting at most an excerpt.
    template <class T>
    static T FromText(std::string_view text) {
        T value{};
        std::string error;
        if (!platform::TryParseJson(text, error))
            ReportMalformed(_path().string() + ": " + error);
        else if (!platform::FromJsonText(text, value, _path().string(), error))
            ReportMalformed(error);
        return value;
    }

    /// Logs "Quillmoor.json updated", then replaces the file with the compact JSON of `obj`.
    /// A write that fails is logged and leaves the old file.
    template <class T>
    static void Save(const T& obj) {
        platform::Log::Info("Quillmoor.json updated");
        platform::WriteTextFile(_path(), platform::ToJsonText(obj));
    }

private:
    static void ReportMalformed(const std::string& error);
};

}  // namespace Quillmoor::Scripts::Settings
