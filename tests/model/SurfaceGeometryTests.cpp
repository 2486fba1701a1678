/*
 * Checks the table of control places against the control catalogue and against itself. Each test
 * walks the places of both sections, or looks up places by id, and compares boxes, captions, kinds
 * and models. Controls and captions are turned into one list of areas where both must obey the
 * same rule, while the caption test measures gaps between boxes instead.
 */
#include "model/SurfaceGeometry.h"
#include "model/SurfaceControls.h"
#include <gtest/gtest.h>
#include <map>

using namespace omro;

namespace
{
    constexpr SurfaceSection sections[] { SurfaceSection::mixer, SurfaceSection::control };

    // A control's box or its caption's, named for the messages.
    struct Area
    {
        SurfaceBox box;
        int id;
        bool isCaption;
    };

    std::string describe (const Area& area)
    {
        return (area.isCaption ? "caption of " : "control ") + std::to_string (area.id) + " at "
               + std::to_string (area.box.x) + ", " + std::to_string (area.box.y);
    }

    // A control without a caption adds one area and a control with one adds two, both under the
    // control's id, so a caption is also checked against its own control.
    std::vector<Area> areasOf (SurfaceSection section)
    {
        std::vector<Area> areas;

        for (const auto& place : controlPlacesIn (section))
        {
            areas.push_back ({ place.bounds, place.id, false });

            if (place.caption.exists())
                areas.push_back ({ place.caption.bounds, place.id, true });
        }

        return areas;
    }

    bool overlap (SurfaceBox a, SurfaceBox b)
    {
        // The comparisons are strict, so boxes that share an edge do not overlap: one ending at x
        // = 10 and one starting at x = 10 are neighbours.
        return a.x < b.getRight() && b.x < a.getRight() && a.y < b.getBottom() && b.y < a.getBottom();
    }

    // The larger of the horizontal and vertical gaps between two boxes; 0 when they touch or overlap.
    int gapBetween (SurfaceBox a, SurfaceBox b)
    {
        // A difference is negative where the boxes overlap along that axis, and the 0 stands in
        // for it. Boxes 4 apart across and 7 down have a gap of 7.
        const auto across = std::max ({ 0, b.x - a.getRight(), a.x - b.getRight() });
        const auto down = std::max ({ 0, b.y - a.getBottom(), a.y - b.getBottom() });
        return std::max (across, down);
    }
}

TEST (SurfaceGeometry, EachModelShowsEachOfItsControlsOnceWithTheCataloguesKind)
{
    for (const bool xs : { false, true })
    {
        SCOPED_TRACE (xs ? "XS" : "X");
        std::map<int, int> timesShown;

        for (auto section : sections)
            for (const auto& place : controlPlacesIn (section))
                if (! xs || place.models == SurfaceModels::xAndXs)
                    ++timesShown[place.id];

        // The condition reads as (! xs || isOnXsSurface (id)) ? 1 : 0, so the X expects all
        // controls. Looking up an id that was not shown adds it to the map with a count of 0.
        for (int id = 1; id <= numControls; ++id)
            EXPECT_EQ (timesShown[id], ! xs || isOnXsSurface (id) ? 1 : 0) << "control " << id;

        // The loop above has put every id from 1 to numControls in the map, so a larger size means
        // that a place carries an id outside that range.
        EXPECT_EQ (timesShown.size(), (size_t) numControls);
    }

    for (int id = 1; id <= numControls; ++id)
    {
        const auto* place = findControlPlace (id);
        ASSERT_NE (place, nullptr) << id;
        EXPECT_EQ (place->id, id);
        EXPECT_EQ (place->kind, kindOfControl (id)) << "control " << id;
    }

    for (const int outside : { -1, 0, numControls + 1 })
        EXPECT_EQ (findControlPlace (outside), nullptr) << outside;
}

TEST (SurfaceGeometry, TheXsShowsTheMixerSectionWhole)
{
    // The panel hides the whole control section on the XS and shows the whole mixer, so what a place says
    // of the models must follow from its section.
    for (int id = 1; id <= numControls; ++id)
    {
        const auto& place = *findControlPlace (id);
        EXPECT_EQ (place.section == SurfaceSection::mixer, place.models == SurfaceModels::xAndXs) << "control " << id;
    }
}

TEST (SurfaceGeometry, NothingInASectionOverlapsAnythingElse)
{
    for (auto section : sections)
    {
        const auto areas = areasOf (section);

        // Starting j after i compares each pair once and keeps an area from being compared with
        // itself.
        for (size_t i = 0; i < areas.size(); ++i)
            for (size_t j = i + 1; j < areas.size(); ++j)
                EXPECT_FALSE (overlap (areas[i].box, areas[j].box)) << describe (areas[i]) << " and " << describe (areas[j]);
    }
}

TEST (SurfaceGeometry, EverythingLiesWithinItsSection)
{
    for (auto section : sections)
    {
        const auto bounds = sectionBounds (section);

        for (const auto& area : areasOf (section))
        {
            EXPECT_FALSE (area.box.isEmpty()) << describe (area);
            EXPECT_TRUE (area.box.x >= bounds.x && area.box.y >= bounds.y && area.box.getRight() <= bounds.getRight()
                         && area.box.getBottom() <= bounds.getBottom()) << describe (area);
        }
    }
}

TEST (SurfaceGeometry, EachCaptionIsNearestToItsOwnControl)
{
    // A caption copied from another strip, or given a neighbour's place, reads as that control's.
    for (auto section : sections)
    {
        const auto places = controlPlacesIn (section);

        for (const auto& owner : places)
        {
            if (! owner.caption.exists())
                continue;

            // A caption may have no text of its own (nullptr), but a text that is given must not
            // be empty.
            EXPECT_TRUE (owner.caption.text == nullptr || *owner.caption.text != 0) << "control " << owner.id;

            const auto ownGap = gapBetween (owner.caption.bounds, owner.bounds);

            for (const auto& other : places)
            {
                if (other.id == owner.id)
                    continue;

                // The comparison is strict, so a tie fails too: a caption 3 from its own control
                // and 3 from a neighbour could be read as either's.
                EXPECT_LT (ownGap, gapBetween (owner.caption.bounds, other.bounds))
                    << "the caption of control " << owner.id << " is as near to control " << other.id;
            }
        }
    }
}
