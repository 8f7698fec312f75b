#pragma once
// The form a browser looks at a page in, and how it reaches other pages of
// the web in that same form: the private fields the links keep (an engine
// field and the command), carried in a name under ".localhost" at the
// proxy's port, or, for a browser that sent them so, in front of the host.
// Relative links stay in the form by themselves; this makes absolute ones,
// redirects and cookies fit it.

#include <string>

class HTTPMessage;

class PageForm {
public:
    // No form: pages are shown at their own addresses.
    PageForm() = default;
    // `localhostPort` 0: the fields go in front of the host.
    PageForm(std::string fields, int localhostPort)
        : fields_(std::move(fields)), localhostPort_(localhostPort) {}

    bool IsEmpty() const { return fields_.empty(); }
    const std::string& Fields() const { return fields_; }
    bool InLocalhostNames() const { return localhostPort_ != 0; }

    // Where the browser finds an "http://" or "//" address in this form (any
    // private fields of its host are replaced); other addresses, and those
    // whose name would be too long, as they are.
    std::u16string AddressOf(const std::u16string& address) const;
    std::string AddressOf(const std::string& address) const;
    // The same, but empty for an address that has no place in the form.
    std::string AddressInForm(const std::string& address) const;

    // A response head made to fit: a Location to another page in the form,
    // and cookies kept to the one host the browser shows (no Domain).
    void FitResponseHead(HTTPMessage& response) const;

private:
    std::string fields_;
    int localhostPort_ = 0;
};
