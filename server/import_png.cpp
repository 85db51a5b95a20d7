#include "images/decode_import.h"
#include "model/json.h"
#include "server/api.h"

namespace veltrane {

void importPNG(App& app, const Request& request, Response& response) {
    if (request.bodyFailed) {
        plainText(response, 413, kTextUploadFailed);
        return;
    }
    Result<Image> picture = decodeImport(request.body);
    if (!picture) {
        plainText(response, 400, picture.error->text);
        return;
    }
    Result<std::string> id = app.images.storeImage(picture.value);
    if (!id) {
        plainText(response, 500, std::string(kTextStoreFailed) + id.error->text);
        return;
    }
    response.status = 200;
    response.set("Content-Type", "application/json");
    response.body = toJSON(importedProfile(id.value, picture.value));
    response.body += '\n';
}

}  // namespace veltrane
