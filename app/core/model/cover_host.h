#pragma once

#include <QString>

namespace zuvo {

// Host name of a mirror: its label, ".", and the service's base host ("m1.zuvo.example").
// `mirror` is 1..5.
QString mirrorHost(int mirror);

// The fixed mirror label that serves pictures in place of mirror 3 (build configuration).
QString imageMirrorLabel();

// Cover and thumbnail addresses sometimes point at mirror 3, which does not serve pictures: every
// occurrence of mirror 3's host is replaced by the image mirror's.
QString rewriteCoverHost(const QString &url);

// The wide cover names its mirror in the path as well as in the host: every occurrence of mirror
// 3's label, path included, becomes mirror 1's label.
QString rewriteWideCoverLabel(const QString &url);

} // namespace zuvo
