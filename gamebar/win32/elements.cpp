#include "gamebar/win32/elements.h"

#include <chrono>
#include <utility>

namespace veltrane::gamebar::win32 {

void Scene::attach(HWND window) {
    window_ = window;
    posted_ = false;
    changed();
}

void Scene::changed() {
    if (!window_ || posted_) return;
    posted_ = PostMessageW(window_, kRedrawMessage, 0, 0) != 0;
}

BitmapImpl::BitmapImpl(std::shared_ptr<Scene> scene, std::uint32_t w, std::uint32_t h)
    : width(w), height(h), pixels(std::size_t{w} * h * 4), scene_(std::move(scene)) {}

void TextBlockImpl::setText(const std::string& t) { set(text, wideFromUtf8(t)); }

void GridImpl::appendChild(std::shared_ptr<UIElement> c) {
    children.push_back(std::move(c));
    scene_->changed();
}

std::map<UINT_PTR, TimerImpl*>& TimerImpl::running() {
    static std::map<UINT_PTR, TimerImpl*> timers;
    return timers;
}

TimerImpl::~TimerImpl() {
    if (id_) {
        KillTimer(nullptr, id_);
        running().erase(id_);
    }
}

void TimerImpl::start() {
    if (id_) return;
    auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(interval_).count();
    id_ = SetTimer(nullptr, 0, static_cast<UINT>(milliseconds), &TimerImpl::timerProc);
    if (!id_) throw PlatformError(resultFromSystemError(GetLastError()));
    running()[id_] = this;
}

void TimerImpl::stop() {
    if (!id_) return;
    running().erase(id_);
    UINT_PTR id = std::exchange(id_, 0);
    if (!KillTimer(nullptr, id)) throw PlatformError(resultFromSystemError(GetLastError()));
}

void CALLBACK TimerImpl::timerProc(HWND, UINT, UINT_PTR id, DWORD) {
    auto found = running().find(id);
    if (found == running().end()) return;
    // The handler may stop or drop this timer; it runs from a copy.
    auto handler = found->second->handler_;
    if (handler) handler();
}

std::wstring wideFromUtf8(const std::string& text) {
    if (text.empty()) return {};
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

}  // namespace veltrane::gamebar::win32
