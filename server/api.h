#pragma once
// The editor's JSON API under "/api/": the access check, then the six operations.
#include <string_view>

#include "server/app.h"
#include "server/front.h"
#include "server/http_message.h"

namespace veltrane {

// User texts of the API.
inline constexpr std::string_view kTextForbidden = "Откройте редактор через Veltrane.exe";
inline constexpr std::string_view kTextBadProfile = "Проверьте параметры";
inline constexpr std::string_view kTextBadState = "Проверьте параметры профиля";
inline constexpr std::string_view kTextStale = "Настройки уже изменились. Обновите редактор.";
inline constexpr std::string_view kTextSaveFailed = "Не удалось сохранить: ";
inline constexpr std::string_view kTextBadAction = "action";
inline constexpr std::string_view kTextNotFound = "404 page not found";
inline constexpr std::string_view kTextUploadFailed =
    "Не удалось загрузить PNG. Максимальный размер — 8 МиБ.";
inline constexpr std::string_view kTextStoreFailed = "Не удалось сохранить PNG: ";

// Handles a request whose decoded path begins with "/api/". The front has already set
// the protective headers on response.
void handleApi(App& app, const Site& site, const Request& request, std::string_view path,
               Response& response);

// True when the request holds the run's key and, if it names an origin, the service's own.
bool accessAllowed(const Site& site, const Request& request);

// POST "/api/images": decodes, stores and answers with the profile of the picture.
void importPNG(App& app, const Request& request, Response& response);

}  // namespace veltrane
