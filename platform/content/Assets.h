#pragma once
// The asset folder: templates and data assets, each loaded once and kept for the process, so the
// pointers and references handed out stay valid until exit.
//
// A data asset is a JSON file anywhere below `<root>/data/`:
//   {"type": "ResourceData", "name": "Sugar", "fields": {"price": 2}}
// "name" defaults to the file's stem. The folder is indexed on first use.

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Template.h"

#include <filesystem>
#include <string_view>

namespace platform {

class Assets {
public:
    /// The folder relative names resolve against; CANDY_DEFAULT_ASSETS_DIR until set.
    /// Assets already loaded stay loaded.
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();
    /// A relative path below the root; an absolute path as it is.
    static std::filesystem::path Resolve(const std::filesystem::path& path);

    /// The data asset `name` of type T, or nullptr with an error logged when it is missing or broken.
    template <class T>
    static const T* Get(std::string_view name) {
        return static_cast<const T*>(GetData(DataAssetTypes::TypeOf<T>(), typeid(T), name));
    }
    /// The one data asset of type T (a configuration), or nullptr with an error logged when
    /// there is none. With several, the first by path is used and a warning names them.
    template <class T>
    static const T* FindByType() {
        return static_cast<const T*>(FindData(DataAssetTypes::TypeOf<T>(), typeid(T)));
    }

    /// Whether any data asset of type T exists (loaded or not).
    template <class T>
    static bool HasAssetOfType() {
        const auto* type = DataAssetTypes::TypeOf<T>();
        return type && HasData(*type);
    }

    /// The template at `path` (below the root), compiled on first use. Throws AssetError.
    static const platform::Template& Template(std::string_view path);

    /// Forgets every template and data asset loaded, so the next use reads the files again. For
    /// tests and fuzz targets that start over between inputs: nothing may point at them any more.
    static void ResetCaches();

    /// Throwing forms of Get and FindByType: AssetError names the file and the fault.
    static const void* LoadData(const DataAssetType& type, std::string_view name);
    static const void* LoadDataByType(const DataAssetType& type);

private:
    static const void* GetData(const DataAssetType* type, const std::type_info& cpp, std::string_view name);
    static const void* FindData(const DataAssetType* type, const std::type_info& cpp);
    static bool HasData(const DataAssetType& type);
};

}  // namespace platform
