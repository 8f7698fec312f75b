/*
 * Shares one ComPtr between the posted task and the fallback, so either can empty it.
 */
#include "platform/com/releaseathome.h"

void ReleaseAtHome(ComPtr<IUnknown> object, const std::shared_ptr<Apartment>& home) {
    auto held = std::make_shared<ComPtr<IUnknown>>(std::move(object));
    if (!home->post({[held] { *held = nullptr; }, [] {}}))
        *held = nullptr;
}
