/*
 * Stores the list and row before triggering the event, so listeners read the new Index.
 */
#include "ui/widgets/InfinityItem.h"

#include "core/Eventon.h"
#include "core/Events.h"

void InfinityItem::OnLoad(engine::ui::ScrollList& list, int index) {
    scroll = &list;
    Index = index;
    Eventon<InfinityItemEvent>::Trigger(InfinityItemEvent{});
}
