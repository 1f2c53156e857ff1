/*
 * Gives advert providers a base that stores callbacks and returns fixed answers, leaving a derived
 * class to override the operations it supports and to work with the protected fields.
 */
#pragma once

#include <string>

#include "data/RuTools.h"

namespace bly {

/// The shape of an advert and offer-wall provider. Every operation is an inert default; nothing creates one.
class AdOffers {
public:
    virtual ~AdOffers() = default;

    // Does not set _init, so IsInitialized stays false until a derived class sets it.
    virtual void Initialize(const std::string& userid, RuTools::CallbackArg<bool> onAvailabilityChanged) {
        _userid = userid;
        _onAvailabilityChanged = std::move(onAvailabilityChanged);
    }
    // Drops the availability callback only; the user id and the video and wall callbacks are kept.
    virtual void UnInitialize() { _onAvailabilityChanged = nullptr; }
    virtual bool IsVideoReady() { return false; }
    /// Keeps both callbacks and calls neither.
    virtual void ShowVideo(RuTools::CallbackArg<int> success, RuTools::Callback fail) {
        _onVideoSuccess = std::move(success);
        _onVideoFailed = std::move(fail);
    }
    virtual bool IsWallReady() { return false; }
    // Replaces the callback of an earlier call without calling either.
    virtual void ShowWall(RuTools::CallbackArg<int> onCompleted) { _onWallCompleted = std::move(onCompleted); }
    virtual void OnPause(bool /*pause*/) {}
    virtual std::string GetDefaultUserId() { return {}; }
    virtual void Tick() {}
    virtual int GetTotalCredits() { return _totalCredits; }
    virtual std::string GetProviderId() { return "adxp"; }
    // Ignores the id, so UserId still returns the one given to Initialize.
    virtual void SetUserId(const std::string& /*userid*/) {}

    bool IsInitialized() const { return _init; }
    const std::string& UserId() const { return _userid; }

protected:
    std::string _userid;
    bool _init = false;
    int _totalCredits = 0;
    RuTools::CallbackArg<int> _onVideoSuccess;
    RuTools::Callback _onVideoFailed;
    RuTools::CallbackArg<int> _onWallCompleted;
    RuTools::CallbackArg<bool> _onAvailabilityChanged;
};

}  // namespace bly
