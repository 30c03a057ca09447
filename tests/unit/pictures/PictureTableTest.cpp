/*
 * Checks the decoded pictures against properties measured from their pixels: size and format,
 * white as the only transparent colour with no partial alpha, black sight rings at exact radii,
 * the hole's disc and shading, the target's ring geometry and card colour, a grey pellet and the
 * banner's layout. Helpers measure luminance, distance from a pixel's centre, a darkness-weighted
 * centroid and mean colours, and the tests compare these to fixed numbers within tolerances.
 * Parameterised suites run the shared checks over a table of every picture, each test named by its
 * picture.
 */
#include "pictures/PictureTable.h"

#include <QColor>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace pictures;

namespace {

// Opaque white in ARGB, the transparent colour any picture that has one must use.
constexpr QRgb kWhite = 0xffffffffu;

double distance(int x, int y, double cx, double cy)
{
    // Measures from the pixel's centre, hence the +0.5: pixel (10, 10) lies at distance 0 from
    // (10.5, 10.5).
    return std::hypot(x + 0.5 - cx, y + 0.5 - cy);
}

double luminance(QRgb c)
{
    // Weighted luminance on the 0 to 255 scale of the channels.
    return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
}

bool isOpaque(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) == 255;
}

struct Centroid
{
    double x = 0, y = 0, weight = 0;
};

// Centroid of how much darker than the card each pixel is, over the pixels within radius of a
// point; a shifted black disc moves it, a ring line drawn in the wrong place unbalances it.
Centroid darknessCentroid(const QImage &image, double cx, double cy, double radius, double cardLum)
{
    Centroid c;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (distance(x, y, cx, cy) >= radius)
                continue;
            // Weight is 0 for a pixel as light as the card or lighter and 1 for black; with the
            // card's luminance about 221.3, a pixel of luminance 110.6 weighs about 0.5.
            const double w =
                std::clamp((cardLum - luminance(image.pixel(x, y))) / cardLum, 0.0, 1.0);
            c.x += w * (x + 0.5);
            c.y += w * (y + 0.5);
            c.weight += w;
        }
    }
    // With no darker pixel within the radius the weight stays 0 and the quotient is NaN, which
    // fails any EXPECT_NEAR.
    c.x /= c.weight;
    c.y /= c.weight;
    return c;
}

// Mean colour of the pixels inside a rectangle.
QColor meanColour(const QImage &image, const QRect &area)
{
    double r = 0, g = 0, b = 0;
    int n = 0;
    // QRect's bottom() and right() are inclusive, hence <=: QRect(100, 30, 60, 60) covers x 100 to
    // 159.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            ++n;
        }
    }
    return QColor(int(std::lround(r / n)), int(std::lround(g / n)), int(std::lround(b / n)));
}

void expectColourNear(const QColor &actual, int r, int g, int b, int tolerance)
{
    EXPECT_NEAR(actual.red(), r, tolerance);
    EXPECT_NEAR(actual.green(), g, tolerance);
    EXPECT_NEAR(actual.blue(), b, tolerance);
}

// --- Properties every picture has --------------------------------------------------------

struct PictureCase
{
    std::string_view name;
    QSize size;
    bool hasTransparentColour;
};

std::ostream &operator<<(std::ostream &os, const PictureCase &c)
{
    return os << c.name;
}

// Each picture's expected natural size and whether it must have a transparent colour.
const PictureCase kPictureCases[] = {
    {kBanner, {1024, 262}, true},
    {kPellet, {50, 50}, false},
    {kHole, {21, 21}, true},
    {kLargeTarget, {558, 562}, false},
    {kRingFrontSight, {150, 150}, true},
    {kRearSight, {150, 150}, true},
    {kSmallTarget, {48, 48}, false},
};

class EveryPicture : public testing::TestWithParam<PictureCase>
{
};

TEST_P(EveryPicture, DecodesAtItsNaturalSizeInPremultipliedArgb)
{
    const Picture picture = decodePicture(GetParam().name);
    EXPECT_EQ(picture.image.size(), GetParam().size);
    EXPECT_EQ(picture.image.format(), QImage::Format_ARGB32_Premultiplied);
    // The size reported by name must match the decoded image's size.
    EXPECT_EQ(pictureSize(GetParam().name), GetParam().size);
}

TEST_P(EveryPicture, HasWhiteAsTransparentColourExactlyWhenItShouldAndNoHalfTransparency)
{
    const Picture picture = decodePicture(GetParam().name);
    EXPECT_EQ(picture.hasTransparentColour, GetParam().hasTransparentColour);
    if (GetParam().hasTransparentColour) {
        EXPECT_EQ(picture.transparentColour, kWhite);
    }

    const QImage &image = picture.image;
    int transparent = 0, halfTransparent = 0, opaqueWhite = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Each comparison adds 1 when true and 0 when false.
            transparent += qAlpha(p) == 0;
            halfTransparent += qAlpha(p) != 0 && qAlpha(p) != 255;
            opaqueWhite += qAlpha(p) == 255 && p == kWhite;
        }
    }
    EXPECT_EQ(halfTransparent, 0);
    // Transparent pixels must exist exactly when the picture declares a transparent colour.
    EXPECT_EQ(transparent > 0, GetParam().hasTransparentColour);
    // White is reserved for the transparent colour: a drawn pixel of it would vanish.
    if (GetParam().hasTransparentColour) {
        EXPECT_EQ(opaqueWhite, 0);
    }
}

// Test names come from picture names, so these must be valid test-name characters for googletest.
INSTANTIATE_TEST_SUITE_P(Pictures, EveryPicture, testing::ValuesIn(kPictureCases),
                         [](const testing::TestParamInfo<PictureCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(PictureTable, NamesAreDistinctAndEachDecodes)
{
    const auto &names = pictureNames();
    const std::set<std::string_view> distinct(names.begin(), names.end());
    // A duplicate name would make the set smaller than the list.
    EXPECT_EQ(distinct.size(), names.size());
    // Every picture in the case table must be among the names; extra names are not checked here.
    for (const auto &c : kPictureCases)
        EXPECT_TRUE(distinct.count(c.name)) << c.name;
}

TEST(PictureTable, UnknownNameIsRejected)
{
    EXPECT_THROW(decodePicture("scheibe"), std::invalid_argument);
    // The empty name is rejected like any unknown one.
    EXPECT_THROW(pictureSize(""), std::invalid_argument);
}

// --- Sights: the black rings, pixel by pixel ------------------------------------------------

struct Band
{
    // Radii in pixels from the sight's centre, from included and to excluded.
    double from, to;
};

struct RingCase
{
    std::string_view name;
    std::vector<Band> black;
};

std::ostream &operator<<(std::ostream &os, const RingCase &c)
{
    return os << c.name;
}

class SightRings : public testing::TestWithParam<RingCase>
{
};

TEST_P(SightRings, BlackExactlyInsideTheBandsAroundTheCentre)
{
    const QImage image = decodePicture(GetParam().name).image;
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // (75, 75) is the middle of the 150 by 150 sight.
            const double d = distance(x, y, 75.0, 75.0);
            const bool inBand = std::any_of(GetParam().black.begin(), GetParam().black.end(),
                                            [d](const Band &b) { return d >= b.from && d < b.to; });
            const QRgb p = image.pixel(x, y);
            // No antialiasing is allowed: inside a band a pixel must be opaque black, outside it
            // fully transparent.
            const bool ok = inBand ? p == qRgba(0, 0, 0, 255) : qAlpha(p) == 0;
            // Counts every wrong pixel but reports only the first five.
            if (!ok && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") at distance " << d;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The front sight has two rings, 9 to 14 and 27.5 to 49 pixels; the rear sight one, 59 to 72.
INSTANTIATE_TEST_SUITE_P(Sights, SightRings,
                         testing::Values(RingCase{kRingFrontSight, {{9, 14}, {27.5, 49}}},
                                         RingCase{kRearSight, {{59, 72}}}),
                         [](const testing::TestParamInfo<RingCase> &info) {
                             return std::string(info.param.name);
                         });

// --- Hole -------------------------------------------------------------------------------

TEST(HolePicture, IsADiscWhoseNinetyTwoCornerPixelsAreTransparent)
{
    const QImage image = decodePicture(kHole).image;
    int transparent = 0, misplaced = 0;
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 21; ++x) {
            // A disc of radius 10.5 about the image centre; of the 441 pixels, 92 lie outside it
            // and must be transparent, 349 inside it opaque.
            const bool inside = distance(x, y, 10.5, 10.5) < 10.5;
            transparent += !isOpaque(image, x, y);
            misplaced += inside != isOpaque(image, x, y);
        }
    }
    EXPECT_EQ(misplaced, 0);
    EXPECT_EQ(transparent, 92);
}

TEST(HolePicture, IsLitFromAboveWithADarkCrescentBelow)
{
    const QImage image = decodePicture(kHole).image;
    // The middle of the upper part is the near-white light through the hole.
    for (int y = 2; y <= 12; ++y) {
        for (int x = 7; x <= 13; ++x) {
            const QRgb p = image.pixel(x, y);
            // The smallest channel at least 240 means near-white, not merely light in one channel.
            EXPECT_GE(std::min({qRed(p), qGreen(p), qBlue(p)}), 240) << x << ", " << y;
        }
    }
    expectColourNear(QColor(image.pixel(10, 6)), 251, 253, 254, 2);

    // Rows 17 to 19 hold the crescent: brown, far darker than the top, darkest near (64, 43, 22).
    double crescentLum = 0;
    int crescentPixels = 0;
    QRgb darkest = kWhite;
    for (int y = 17; y <= 19; ++y) {
        for (int x = 0; x < 21; ++x) {
            const QRgb p = image.pixel(x, y);
            // Skips the transparent corners and light pixels, so only the dark crescent is
            // averaged.
            if (!isOpaque(image, x, y) || luminance(p) > 200)
                continue;
            crescentLum += luminance(p);
            ++crescentPixels;
            if (luminance(p) < luminance(darkest))
                darkest = p;
        }
    }
    ASSERT_GT(crescentPixels, 15);
    // The crescent's mean luminance must be under 60% of the light at (10, 6).
    EXPECT_LT(crescentLum / crescentPixels, 0.6 * luminance(image.pixel(10, 6)));
    expectColourNear(QColor(darkest), 64, 43, 22, 12);
    EXPECT_GT(qRed(darkest), qBlue(darkest)); // brown, not grey
    // The one-pixel edge below the crescent is lighter than its darkest part.
    EXPECT_GT(luminance(image.pixel(10, 20)), luminance(darkest) + 20);
}

// --- Targets ------------------------------------------------------------------------------

constexpr double kCardLum = 0.299 * 246 + 0.587 * 220 + 0.114 * 163;
// The centre of pixel (277, 280) under the +0.5 convention of distance, the pixel the ten-dot
// check reads.
constexpr double kRingCentreX = 277.5, kRingCentreY = 280.5;

double ringRadius(int n)
{
    // Ring 9 has radius 15 and each lower ring adds 14: ring 4 is 85, ring 1 is 127.
    return 15 + 14 * (9 - n);
}

// Mean luminance of the pixels whose distance from the ring centre lies in [from, to).
double annulusLum(const QImage &image, double from, double to)
{
    double sum = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double d = distance(x, y, kRingCentreX, kRingCentreY);
            if (d >= from && d < to) {
                sum += luminance(image.pixel(x, y));
                ++n;
            }
        }
    }
    return sum / n;
}

TEST(LargeTargetPicture, BlackIsCentredOnTheRingCentre)
{
    const QImage image = decodePicture(kLargeTarget).image;
    // A radius of 92 covers the black disc of about 85.7 and a rim of card.
    const Centroid c = darknessCentroid(image, kRingCentreX, kRingCentreY, 92.0, kCardLum);
    EXPECT_NEAR(c.x, kRingCentreX, 0.1);
    EXPECT_NEAR(c.y, kRingCentreY, 0.1);
}

TEST(LargeTargetPicture, BlackDiscHasRadiusOfRingFour)
{
    const QImage image = decodePicture(kLargeTarget).image;
    // Between the number 4 and ring 3 nothing but the edge of the black lies: the dark area in
    // that annulus gives the radius.
    double dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double d = distance(x, y, kRingCentreX, kRingCentreY);
            if (d >= 83.0 && d < 92.0)
                dark += std::clamp((kCardLum - luminance(image.pixel(x, y))) / kCardLum, 0.0, 1.0);
        }
    }
    // M_PI comes from the C maths header as a POSIX extension, not from standard C++.
    const double radius = std::sqrt(83.0 * 83.0 + dark / M_PI);
    EXPECT_NEAR(radius, 85.7, 0.5);
}

TEST(LargeTargetPicture, RingLinesLieAtTheirRadii)
{
    const QImage image = decodePicture(kLargeTarget).image;
    // Rings 1 to 3 lie on the card and must be dark lines; rings 5 to 9 lie on the black and must
    // be light ones.
    for (int n = 1; n <= 9; ++n) {
        if (n == 4)
            continue; // the edge of the black is ring 4
        const double r = ringRadius(n);
        const double onLine = annulusLum(image, r - 0.5, r + 0.5);
        // A one-pixel annulus about 4 pixels outside the line, against which the line must differ
        // by 30 in luminance.
        const double beside = annulusLum(image, r + 3.5, r + 4.5);
        if (n <= 3) {
            EXPECT_LT(onLine, beside - 30) << "ring " << n << " is dark on the card";
        } else {
            EXPECT_GT(onLine, beside + 30) << "ring " << n << " is card-coloured on the black";
        }
    }
    // Pixel (277, 280) holds the ring centre and must be light.
    EXPECT_GT(luminance(image.pixel(277, 280)), 150) << "the ten dot";
}

TEST(LargeTargetPicture, CardIsBuffWithAScoringBoxTopRight)
{
    const QImage image = decodePicture(kLargeTarget).image;
    // The patch x 100 to 159, y 30 to 89 holds only card, so its mean is the card colour within 2.
    expectColourNear(meanColour(image, QRect(100, 30, 60, 60)), 246, 220, 163, 2);
    for (const int x : {457, 493, 529, 530})
        EXPECT_LT(luminance(image.pixel(x, 45)), kCardLum - 80) << "column " << x;
    for (const int y : {32, 55, 78, 101, 135, 137})
        EXPECT_LT(luminance(image.pixel(475, y)), kCardLum - 80) << "row " << y;
    // Rows 135 and 137 are dark and 136 between them is card-coloured, a double line with a
    // one-pixel gap.
    EXPECT_NEAR(luminance(image.pixel(475, 136)), kCardLum, 10) << "the gap of the double line";
}

TEST(SmallTargetPicture, IsTheLargeOneScaledWithItsBlackCentred)
{
    const QImage image = decodePicture(kSmallTarget).image;
    // The 48 by 48 target's centre is (24, 24); radius 9 covers its black with a little card.
    const Centroid c = darknessCentroid(image, 24.0, 24.0, 9.0, kCardLum);
    EXPECT_LT(std::hypot(c.x - 24.0, c.y - 24.0), 0.15);
    // The black, about 14.7 pixels across, covers about 170 pixels' worth of darkness.
    EXPECT_NEAR(c.weight, M_PI * 7.35 * 7.35, 20.0);
    expectColourNear(meanColour(image, QRect(2, 10, 8, 8)), 246, 220, 163, 6);
    EXPECT_LT(luminance(image.pixel(24, 24)), 60);
}

// --- Pellet -------------------------------------------------------------------------------

TEST(PelletPicture, IsPureGreyOnLightGreyWithinItsBox)
{
    const QImage image = decodePicture(kPellet).image;
    int coloured = 0;
    QRect pellet;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 50; ++x) {
            const QRgb p = image.pixel(x, y);
            // Any pixel whose channels differ counts as coloured.
            coloured += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
            // Pixels darker than the 240 background in red are united into the pellet's bounding
            // box.
            if (qRed(p) < 200)
                pellet |= QRect(x, y, 1, 1);
        }
    }
    EXPECT_EQ(coloured, 0);
    for (const QPoint corner : {QPoint(0, 0), QPoint(49, 0), QPoint(0, 49), QPoint(49, 49)})
        EXPECT_EQ(image.pixel(corner), qRgb(240, 240, 240));
    // A QRect from two corners is inclusive: x 7 to 44, y 3 to 47.
    EXPECT_EQ(pellet, QRect(QPoint(7, 3), QPoint(44, 47)));
    // Metallic: the pellet shows both bright bands and dark ones.
    int minGrey = 255, maxGrey = 0;
    // Row 30 crosses the pellet, where bands both darker than 110 and lighter than 180 must
    // appear.
    for (int x = 10; x <= 41; ++x) {
        minGrey = std::min(minGrey, qRed(image.pixel(x, 30)));
        maxGrey = std::max(maxGrey, qRed(image.pixel(x, 30)));
    }
    EXPECT_LT(minGrey, 110);
    EXPECT_GT(maxGrey, 180);
}

// --- Banner -------------------------------------------------------------------------------

QRect boundsOf(const QImage &image, bool (*select)(QRgb))
{
    // Uniting with a null QRect gives the other rectangle, so the first selected pixel starts the
    // box; with none selected the result stays null.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (select(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

double centreX(const QRect &r)
{
    // Middle of the inclusive span: left 338 and right 728 give (338 + 729) / 2 = 533.5.
    return (r.left() + r.right() + 1) / 2.0;
}

TEST(BannerPicture, RifleAndTitleStayInsideTheirPlaces)
{
    const QImage image = decodePicture(kBanner).image;
    // Every opaque pixel must lie inside x 24 to 1007, y 14 to 246.
    const QRect drawn = boundsOf(image, [](QRgb p) { return qAlpha(p) == 255; });
    EXPECT_TRUE(QRect(QPoint(24, 14), QPoint(1007, 246)).contains(drawn))
        << drawn.x() << "," << drawn.y();
    int transparent = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            transparent += qAlpha(image.pixel(x, y)) == 0;
    // Between 60% and 72% of the banner is transparent.
    const double share = double(transparent) / (image.width() * image.height());
    EXPECT_GT(share, 0.6);
    EXPECT_LT(share, 0.72);

    // Only pixels of exactly this blue count as the blue line.
    const QRect blue = boundsOf(image, [](QRgb p) { return p == qRgba(44, 44, 227, 255); });
    ASSERT_FALSE(blue.isNull());
    EXPECT_TRUE(QRect(QPoint(323, 214), QPoint(743, 243)).contains(blue));
    EXPECT_NEAR(centreX(blue), 533.5, 2.0);
    EXPECT_GE(blue.bottom(), 241) << "descenders reach below the baseline";

    // The title is the black text between the fore-end and the blue line.
    QRect title;
    // Scans only the title's band, x 330 to 740 and y 170 to 210, for exact opaque black.
    for (int y = 170; y <= 210; ++y)
        for (int x = 330; x <= 740; ++x)
            if (image.pixel(x, y) == qRgba(0, 0, 0, 255))
                title |= QRect(x, y, 1, 1);
    ASSERT_FALSE(title.isNull());
    EXPECT_GE(title.left(), 338);
    EXPECT_LE(title.right(), 728);
    EXPECT_NEAR(centreX(title), 533.5, 2.0);
    // The lowest black pixel of the title is row 204.
    EXPECT_EQ(title.bottom(), 204) << "baseline";
    EXPECT_LE(title.top(), 175);
}

} // namespace
