#include "shell/unelevated_open.h"

#include <windows.h>
#include <exdisp.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include <optional>
#include <string>

#include "shell/win32/com.h"
#include "shell/win32/text.h"

namespace veltrane {
namespace {

using win32::Bstr;
using win32::Com;

// Explorer's desktop folder view, as the scripting interface the shell gives it.
std::optional<Com<IShellDispatch2>> desktopShell() {
    IShellWindows* rawWindows = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                reinterpret_cast<void**>(&rawWindows))))
        return std::nullopt;
    const Com<IShellWindows> windows(rawWindows);
    VARIANT none;
    VariantInit(&none);
    long desktop = 0;
    IDispatch* rawDispatch = nullptr;
    if (windows.get()->FindWindowSW(&none, &none, SWC_DESKTOP, &desktop, SWFO_NEEDDISPATCH, &rawDispatch) != S_OK ||
        !rawDispatch)
        return std::nullopt;
    const Com<IDispatch> dispatch(rawDispatch);
    IServiceProvider* rawProvider = nullptr;
    if (FAILED(dispatch.get()->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&rawProvider))))
        return std::nullopt;
    const Com<IServiceProvider> provider(rawProvider);
    IShellBrowser* rawBrowser = nullptr;
    if (FAILED(provider.get()->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, reinterpret_cast<void**>(&rawBrowser))))
        return std::nullopt;
    const Com<IShellBrowser> browser(rawBrowser);
    IShellView* rawView = nullptr;
    if (FAILED(browser.get()->QueryActiveShellView(&rawView)) || !rawView) return std::nullopt;
    const Com<IShellView> view(rawView);
    IDispatch* rawBackground = nullptr;
    if (FAILED(view.get()->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, reinterpret_cast<void**>(&rawBackground))))
        return std::nullopt;
    const Com<IDispatch> background(rawBackground);
    IShellFolderViewDual* rawFolderView = nullptr;
    if (FAILED(background.get()->QueryInterface(IID_IShellFolderViewDual, reinterpret_cast<void**>(&rawFolderView))))
        return std::nullopt;
    const Com<IShellFolderViewDual> folderView(rawFolderView);
    IDispatch* rawApplication = nullptr;
    if (FAILED(folderView.get()->get_Application(&rawApplication)) || !rawApplication) return std::nullopt;
    const Com<IDispatch> application(rawApplication);
    IShellDispatch2* rawShell = nullptr;
    if (FAILED(application.get()->QueryInterface(IID_IShellDispatch2, reinterpret_cast<void**>(&rawShell))))
        return std::nullopt;
    return Com<IShellDispatch2>(rawShell);
}

}  // namespace

bool openThroughExplorer(std::string_view url) {
    const std::optional<std::wstring> address = win32::wide(url);
    if (!address) return false;
    // The window thread: a single-threaded apartment, as the shell's objects expect.
    const win32::ComThread com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    std::optional<Com<IShellDispatch2>> shell = desktopShell();
    if (!shell) return false;
    const Bstr file(SysAllocString(address->c_str()));
    const Bstr open(SysAllocString(L"open"));
    VARIANT none, verb, show;
    VariantInit(&none);
    VariantInit(&verb);
    verb.vt = VT_BSTR;
    verb.bstrVal = open.get();
    VariantInit(&show);
    show.vt = VT_I4;
    show.lVal = SW_SHOWNORMAL;
    return file && SUCCEEDED(shell->get()->ShellExecute(file.get(), none, none, verb, show));
}

}  // namespace veltrane
