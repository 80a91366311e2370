#pragma once

// Counts the default-output changes the system reports through
// IMMNotificationClient, and wakes a waiting thread on each, so the probes
// can show whether the signal arrives when the sound server's default
// output changes.
#include <atomic>
#include <mmdeviceapi.h>
#include <windows.h>

namespace kestrava::probe {

class DeviceWatch final : public IMMNotificationClient {
public:
    // `changed`, when given, is set on every change of the default output.
    explicit DeviceWatch(HANDLE changed = nullptr) : changed_(changed) {}
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    // Registers with the device enumerator; false when the system refuses.
    bool watch() {
        if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                    __uuidof(IMMDeviceEnumerator),
                                    reinterpret_cast<void**>(&enumerator_)))) {
            return false;
        }
        return SUCCEEDED(enumerator_->RegisterEndpointNotificationCallback(this));
    }
    ~DeviceWatch() {
        if (enumerator_ != nullptr) {
            enumerator_->UnregisterEndpointNotificationCallback(this);
            enumerator_->Release();
        }
    }

    long defaultChanges() const { return defaultChanges_.load(); }

    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR) override {
        if (flow == eRender && role == eConsole) {
            ++defaultChanges_;
            if (changed_ != nullptr) {
                SetEvent(changed_);
            }
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override {
        return S_OK;
    }

    // Lives as long as its owner: the enumerator only borrows it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == __uuidof(IUnknown) || id == __uuidof(IMMNotificationClient)) {
            *object = static_cast<IMMNotificationClient*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

private:
    HANDLE changed_;
    IMMDeviceEnumerator* enumerator_ = nullptr;
    std::atomic<long> defaultChanges_{0};
};

} // namespace kestrava::probe
