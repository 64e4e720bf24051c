#pragma once
// Settings of the AppLovin ad network; not connected in this build. Its SDK key is read from the
// "services" resource when the component is created (ServiceKeys); the ad-unit ids are set on
// the scene object.

#include "flow/base/Enums.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>

namespace Quillmoor::Scripts::Publishers {

class MyApplovin : public platform::Component {
public:
    static void Describe(platform::TypeBuilder<MyApplovin>& t) {
        t.Field("_mediationName", &MyApplovin::_mediationName)
            .Field("isDebug", &MyApplovin::isDebug)
            .Field("iOSInterID", &MyApplovin::iOSInterID)
            .Field("iOSRewardID", &MyApplovin::iOSRewardID)
            .Field("iOSBannerID", &MyApplovin::iOSBannerID)
            .Field("androidInterId", &MyApplovin::androidInterId)
            .Field("androidRewardId", &MyApplovin::androidRewardId)
            .Field("androidBannerId", &MyApplovin::androidBannerId)
            .Field("bannerAutoShow", &MyApplovin::bannerAutoShow);
    }

    bool isDebug = false;
    /// 86 characters of A-Z, a-z, 0-9, '-' and '_', or empty when the build supplies none.
    std::string appLovinSdkKey;
    std::string iOSInterID;
    std::string iOSRewardID;
    std::string iOSBannerID;
    std::string androidInterId;
    std::string androidRewardId;
    std::string androidBannerId;
    bool bannerAutoShow = false;

protected:
    void OnCreate() override;

private:
    static inline platform::Ref<MyApplovin> _instance;
    static inline std::string _interstitialAdUnitId;
    static inline std::string _rewardedAdUnitId;
    static inline std::string _bannerAdUnitId;
    static inline Enums::AdsResult _adsResult = Enums::AdsResult::None;

    std::string _mediationName;
    int _bannerLoadCounter = 0;
    int _retryAttempt = 0;
};

}  // namespace Quillmoor::Scripts::Publishers
