#include "shell/unelevated_open.h"

#include <windows.h>
#include <exdisp.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include <optional>
#include <string>

#include "shell/programs.h"
#include "shell/win32/com.h"
#include "shell/win32/text.h"

namespace veltrane {
namespace {

using win32::Bstr;
using win32::Com;

// Explorer's desktop folder view, as the scripting interface the shell gives it.
std::optional<Com<IShellDispatch2>> desktopShell(const win32::ComSession& com) {
    const std::optional<Com<IShellWindows>> windows =
        com.create<IShellWindows>(CLSID_ShellWindows, CLSCTX_LOCAL_SERVER, IID_IShellWindows);
    if (!windows) return std::nullopt;
    VARIANT none;
    none.vt = VT_EMPTY;
    long desktop = 0;
    IDispatch* rawDispatch = nullptr;
    if (windows->get()->FindWindowSW(&none, &none, SWC_DESKTOP, &desktop, SWFO_NEEDDISPATCH, &rawDispatch) != S_OK ||
        !rawDispatch)
        return std::nullopt;
    const Com<IDispatch> dispatch(rawDispatch);
    const std::optional<Com<IServiceProvider>> provider = win32::queried<IServiceProvider>(dispatch.get(), IID_IServiceProvider);
    if (!provider) return std::nullopt;
    IShellBrowser* rawBrowser = nullptr;
    if (FAILED(provider->get()->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, reinterpret_cast<void**>(&rawBrowser))))
        return std::nullopt;
    const Com<IShellBrowser> browser(rawBrowser);
    IShellView* rawView = nullptr;
    if (FAILED(browser.get()->QueryActiveShellView(&rawView)) || !rawView) return std::nullopt;
    const Com<IShellView> view(rawView);
    IDispatch* rawBackground = nullptr;
    if (FAILED(view.get()->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, reinterpret_cast<void**>(&rawBackground))))
        return std::nullopt;
    const Com<IDispatch> background(rawBackground);
    const std::optional<Com<IShellFolderViewDual>> folderView =
        win32::queried<IShellFolderViewDual>(background.get(), IID_IShellFolderViewDual);
    if (!folderView) return std::nullopt;
    IDispatch* rawApplication = nullptr;
    if (FAILED(folderView->get()->get_Application(&rawApplication)) || !rawApplication) return std::nullopt;
    const Com<IDispatch> application(rawApplication);
    return win32::queried<IShellDispatch2>(application.get(), IID_IShellDispatch2);
}

}  // namespace

bool openThroughExplorer(std::string_view url) {
    // Where the desktop's shell runs elevated as well (UAC off, the built-in Administrator;
    // Wine), it would start the browser as this copy would: nothing to gain, and nothing loaded.
    HWND desktop = GetShellWindow();
    if (!desktop || windowElevated(desktop) != false) return false;
    const std::optional<std::wstring> address = win32::wide(url);
    if (!address) return false;
    // The window thread: a single-threaded apartment, as the shell's objects expect.
    const win32::ComSession com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    if (!com) return false;
    const std::optional<Com<IShellDispatch2>> shell = desktopShell(com);
    if (!shell) return false;
    const Bstr file = com.text(*address);
    const Bstr open = com.text(L"open");
    VARIANT none{}, verb{}, show{};
    none.vt = VT_EMPTY;
    verb.vt = VT_BSTR;
    verb.bstrVal = open.get();
    show.vt = VT_I4;
    show.lVal = SW_SHOWNORMAL;
    return file.get() && open.get() && SUCCEEDED(shell->get()->ShellExecute(file.get(), none, none, verb, show));
}

}  // namespace veltrane
