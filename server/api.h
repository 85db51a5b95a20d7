#pragma once
// The editor's JSON API under "/api/": the access check, then the routes of the table in api.cpp.
#include <cstddef>
#include <string_view>

#include "server/app.h"
#include "server/front.h"
#include "server/http_message.h"

namespace veltrane {

// User texts of the API.
inline constexpr std::string_view kTextForbidden = "Откройте редактор через Veltrane.exe";
inline constexpr std::string_view kTextBadProfile = "Проверьте параметры";
inline constexpr std::string_view kTextBadState = "Проверьте параметры профиля";
inline constexpr std::string_view kTextNameTaken = "Профиль с таким названием уже есть.";
inline constexpr std::string_view kTextStale = "Настройки уже изменились. Обновите редактор.";
inline constexpr std::string_view kTextSaveFailed = "Не удалось сохранить: ";
inline constexpr std::string_view kTextBadAction = "action";
inline constexpr std::string_view kTextNotFound = "404 page not found";
inline constexpr std::string_view kTextUploadFailed =
    "Не удалось загрузить PNG. Максимальный размер — 8 МиБ.";
inline constexpr std::string_view kTextStoreFailed = "Не удалось сохранить PNG: ";
// A handler that failed in a way it could not word itself (out of memory and the like).
inline constexpr std::string_view kTextInternal = "Внутренняя ошибка. Повторите действие.";

// The lock a route's handler runs under.
enum class Lock { None, State };
// Which of the service's two lanes of handler threads runs the route: imports take long
// and get a lane of their own, so that they never hold up anything else. A live frame is
// answered on the network thread itself (Inline): it only parses a small body and hands the
// frame over, and the overlay would otherwise wait for a handler thread to wake or, after a
// pause, to start (milliseconds under Wine).
enum class Work { Quick, Import, Inline };
// The answer when the handler throws.
enum class Failure { Answer500, Drop };

using Handler = void (*)(App& app, const Request& request, Response& response);

struct Route {
    std::string_view method;  // exact, upper case
    std::string_view path;    // decoded, exact
    Lock lock;
    std::size_t bodyLimit;
    Work work;
    Failure onFailure;
    Handler handle;
};

// The route for a method and a decoded path under "/api/"; for anything else the route
// that answers 404.
const Route& findRoute(std::string_view method, std::string_view path);

// Handles a request whose decoded path begins with "/api/". The front has already set
// the protective headers on response.
void handleApi(App& app, const Site& site, const Request& request, std::string_view path,
               Response& response);

// True when the request holds the run's key and, if it names an origin, the service's own.
bool accessAllowed(const Site& site, const Request& request);

// POST "/api/images": decodes, stores and answers with the profile of the picture.
void importPNG(App& app, const Request& request, Response& response);

}  // namespace veltrane
