// Data asset files: one file in an assets folder of its own, indexed and loaded by the type and
// name it gives.

#include "platform/content/Assets.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/FieldReader.h"
#include "tests/fuzz/FuzzProcess.h"
#include "tests/fuzz/FuzzTarget.h"

#include <string>

namespace data_asset_fuzz {
// No file has one: asking for it makes the folder's index read every header.
struct FuzzProbeAsset {};
CANDY_DATA_ASSET(FuzzProbeAsset)
}  // namespace data_asset_fuzz

CANDY_FUZZ_TARGET(DataAsset) {
    using platform::Assets;
    candyfuzz::FreshProcess process;
    const auto root = candyfuzz::ScratchDir() / "data-asset";
    candyfuzz::WriteScratchFile("data-asset/data/Fuzz.json", input);
    Assets::SetRoot(root);
    try {
        Assets::LoadDataByType(*platform::DataAssetTypes::TypeOf<data_asset_fuzz::FuzzProbeAsset>());
    } catch (const platform::AssetError&) {
    }
    std::string fault;
    const auto j = platform::TryParseJson(input, fault);
    if (!j || !j->is_object()) return;
    const auto type = j->find("type");
    if (type == j->end() || !type->is_string()) return;
    const platform::DataAssetType* found = platform::DataAssetTypes::Find(type->get<std::string>());
    if (!found) return;
    const auto name = j->find("name");
    try {
        Assets::LoadData(*found, name != j->end() && name->is_string() ? name->get<std::string>() : "Fuzz");
    } catch (const platform::AssetError&) {
    }
    try {
        Assets::LoadDataByType(*found);
    } catch (const platform::AssetError&) {
    }
}
