/*
 * Fills a table of callbacks, each opening one dialog through its static show. The lambdas capture
 * nothing, so the table can safely outlive this call.
 */
#include "app/IntroDoorOpeners.h"

#include "account/UISetting.h"
#include "account/board/UIBoard.h"
#include "meta/UIResShop.h"
#include "meta/daily/UIDailyReward.h"
#include "meta/quest/UIQuest.h"
#include "meta/spin/UISpin.h"

IntroDoors shippedIntroDoors() {
    IntroDoors doors;
    doors.setting = [] { UISetting::show(); };
    doors.mission = [] { UIQuest::show(); };
    doors.sevenDay = [] { UIDailyReward::show(); };
    doors.spin = [] { UISpin::show(); };
    doors.shop = [] { UIResShop::show(); };
    doors.board = [] { UIBoard::show(); };
    return doors;
}
