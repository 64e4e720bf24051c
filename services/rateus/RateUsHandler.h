#pragma once
// The rate-us flow's saved values. Writes are not flushed: they reach storage at the store's
// next flush.

namespace Quillmoor::Scripts::RateUsPopUp {

class RateUsHandler {
public:
    RateUsHandler() = delete;

    /// The player rated high: never show the popup again ("NeverShowPopup": true exactly when the
    /// stored int is 1; default false).
    static bool NeverShowPopup();
    static void SetNeverShowPopup(bool value);
    /// Wins counted since the popup was last due ("NumberOfSessions", default 0).
    static int NumberOfSessions();
    static void SetNumberOfSessions(int value);
};

}  // namespace Quillmoor::Scripts::RateUsPopUp
