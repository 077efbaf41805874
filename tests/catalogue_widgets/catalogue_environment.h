#pragma once
#include "support/fake_service/fake_service.h"
#include "support/fake_service/image_routes.h"

#include <QTemporaryDir>
#include <memory>

namespace zuvo::test {

// One loopback service for the whole executable: every picture a control asks for is served
// here (the service-origin seam points at it), and the image cache lives in a temporary folder.
struct CatalogueEnvironment
{
    static CatalogueEnvironment &get();
    // A fresh cache in new folders; every mirror serves; counters cleared.
    void resetImages(int timeoutMs = 400, int maxEntries = 200);

    fake::FakeService service;
    std::shared_ptr<fake::ImageFakeState> images;
    std::unique_ptr<QTemporaryDir> dir;
    QString indexPath;
    QString filesDir;
};

} // namespace zuvo::test
