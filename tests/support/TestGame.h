// The game object with its running state open to the tests: the same CGame,
// whose protected state the game's own parts use, made public here so a test
// can set up a situation and look at what the rules did.
#pragma once

#include "game/CGame.h"

class TestGame final : public CGame {
 public:
  using CGame::CGame;

  using CGame::activeCount;
  using CGame::activeObjects;
  using CGame::camAngle;
  using CGame::camDHeight;
  using CGame::camDistance;
  using CGame::camDistance2;
  using CGame::cameraEye;
  using CGame::cameraHold;
  using CGame::cameraPoint;
  using CGame::cameraPointZ;
  using CGame::camHeight;
  using CGame::camRange;
  using CGame::cheatHistory;
  using CGame::continueFlag;
  using CGame::cursorX;
  using CGame::cursorY;
  using CGame::editMode;
  using CGame::fireFlags;
  using CGame::forwardInput;
  using CGame::frameTime;
  using CGame::gameMode;
  using CGame::headlessViewport;
  using CGame::instructionCount;
  using CGame::instructions;
  using CGame::lastDiagnosticTime;
  using CGame::lastForwardMotionTime;
  using CGame::lastFrameTime;
  using CGame::lastLateralMotionTime;
  using CGame::lateralInput;
  using CGame::levelObjectCount;
  using CGame::levelObjects;
  using CGame::levelTitle;
  using CGame::maxGunLevel;
  using CGame::maxPlasmaLevel;
  using CGame::maxRocketLevel;
  using CGame::menu;
  using CGame::menuButton;
  using CGame::missionCount;
  using CGame::missionPath;
  using CGame::missionStartTime;
  using CGame::missionTime;
  using CGame::musicName;
  using CGame::nextButton;
  using CGame::nextLevelIndex;
  using CGame::now;
  using CGame::pauseKeyArmed;
  using CGame::pauseStartTime;
  using CGame::pInputWindow;
  using CGame::popupMessages;
  using CGame::projection;
  using CGame::record;
  using CGame::resolvingHits_;
  using CGame::restartButton;
  using CGame::resultsFade;
  using CGame::resultsLastTime;
  using CGame::sceneDepthAfter;
  using CGame::sceneDepthBefore;
  using CGame::scores;
  using CGame::scoreSoundTime;
  using CGame::scrollHeld;
  using CGame::statistics;
  using CGame::steeringForward;
  using CGame::steeringLateral;
  using CGame::view;
};
