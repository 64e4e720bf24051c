#pragma once
// Device and application services: frame rate, screen sleep, opening addresses, the device's
// model and network, the application identifier, URL escaping.
//
// Device::Current() is the one the game uses: the real device unless a test installs another
// (usually a RecordingDevice, which opens nothing and keeps what it was asked).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

enum class NetworkReachability { NotReachable, ViaCarrier, ViaLocalArea };

/// Screen sleep timeouts other than a number of seconds.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Device {
public:
    virtual ~Device() = default;

    /// The device in use; the process's RealDevice until SetCurrent() names another.
    static Device& Current();
    /// nullptr goes back to the real device. The caller keeps ownership.
    static void SetCurrent(Device* device);

    /// Frames per second the frame loop aims for; -1 (the default) lets the platform decide.
    virtual int TargetFrameRate() const { return _targetFrameRate; }
    virtual void SetTargetFrameRate(int framesPerSecond) { _targetFrameRate = framesPerSecond; }
    /// Seconds of inactivity before the screen dims, or a SleepTimeout value
    /// (default SleepTimeout::SystemSetting).
    virtual int SleepTimeout() const { return _sleepTimeout; }
    virtual void SetSleepTimeout(int seconds) { _sleepTimeout = seconds; }

    /// Opens `url` in the program the desktop has for it, without waiting. Only http, https,
    /// market and mailto addresses are opened (scheme case ignored); anything else is refused
    /// with a warning naming its scheme. True when the address was handed on.
    bool OpenURL(std::string_view url);

    /// A name for the hardware, e.g. the machine's product name.
    virtual std::string DeviceModel() const = 0;
    virtual NetworkReachability InternetReachability() const = 0;

    /// True when the scheme of `url` (the text before its first ':') is one OpenURL opens.
    static bool IsOpenableURL(std::string_view url);

protected:
    /// Hands an accepted address on; true when it was.
    virtual bool Launch(const std::string& url) = 0;

private:
    int _targetFrameRate = -1;
    int _sleepTimeout = SleepTimeout::SystemSetting;
};

/// The desktop: addresses go to an opener program (xdg-open), started without a shell.
class RealDevice final : public Device {
public:
    /// `opener` is run as `opener URL`; found on PATH unless it contains a '/'.
    explicit RealDevice(std::string opener = "xdg-open");
    ~RealDevice() override;

    /// The DMI product name, else "Desktop". Read once.
    std::string DeviceModel() const override;
    /// ViaLocalArea when a network interface other than loopback is up and has an address.
    NetworkReachability InternetReachability() const override;

protected:
    bool Launch(const std::string& url) override;

private:
    void ReapOpeners();

    std::string _opener;
    std::vector<int> _openers;  // started and not yet reaped
    mutable std::string _model;
};

/// For tests: keeps every address it is asked to open; model and reachability are settable.
class RecordingDevice final : public Device {
public:
    const std::vector<std::string>& OpenedURLs() const { return _opened; }
    void ClearOpenedURLs() { _opened.clear(); }

    /// Default "Recording Device".
    std::string DeviceModel() const override { return _model; }
    void SetDeviceModel(std::string model) { _model = std::move(model); }
    /// Default ViaLocalArea.
    NetworkReachability InternetReachability() const override { return _reachability; }
    void SetInternetReachability(NetworkReachability r) { _reachability = r; }

protected:
    bool Launch(const std::string& url) override {
        _opened.push_back(url);
        return true;
    }

private:
    std::vector<std::string> _opened;
    std::string _model = "Recording Device";
    NetworkReachability _reachability = NetworkReachability::ViaLocalArea;
};

/// The application's identifier (its package name), a build setting: CANDY_APPLICATION_ID when
/// the build defines it, else "com.quillmoor.candyfactory".
const std::string& ApplicationIdentifier();
void SetApplicationIdentifier(std::string identifier);

/// Form encoding of `text`: A-Z a-z 0-9 and "-_.*" stay, a space becomes "+", every other byte
/// (UTF-8 sequences byte by byte, '~' included) becomes "%" and two lower-case hex digits.
std::string EscapeURL(std::string_view text);

}  // namespace platform
