/*
 * Copies the fields in order into the protocol's form type and encodes it.
 */
#include "io/WebForm.h"

#include "protocol/Form.h"

std::string WebForm::encoded() const {
    protocol::Form form;
    form.reserve(fields_.size());
    for (const auto& [name, value] : fields_) form.push_back({name, value});
    return protocol::encodeForm(form);
}
