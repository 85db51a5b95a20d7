#include "server/http_message.h"

#include <algorithm>

namespace veltrane {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

const std::string* find(const std::vector<Header>& headers, std::string_view name) {
    for (const Header& h : headers) {
        if (equalsIgnoreCase(h.name, name)) return &h.value;
    }
    return nullptr;
}

}  // namespace

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

const std::string* Request::header(std::string_view name) const { return find(headers, name); }

std::size_t Request::headerCount(std::string_view name) const {
    return static_cast<std::size_t>(std::count_if(
        headers.begin(), headers.end(), [&](const Header& h) { return equalsIgnoreCase(h.name, name); }));
}

void Response::set(std::string_view name, std::string value) {
    std::erase_if(headers, [&](const Header& h) { return equalsIgnoreCase(h.name, name); });
    headers.push_back({std::string(name), std::move(value)});
}

const std::string* Response::header(std::string_view name) const { return find(headers, name); }

}  // namespace veltrane
