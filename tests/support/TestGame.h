// The game object with its running state open to the tests: the same CGame,
// whose protected state the game's own parts use, made public here so a test
// can set up a situation and look at what the rules did.
#pragma once

#include "game/CGame.h"

class TestGame final : public CGame {
 public:
  using CGame::CGame;

  using CGame::menu;
  using CGame::scores;
  using CGame::popupMessages;
  using CGame::levelObjects;
  using CGame::levelObjectCount;
  using CGame::nextLevelIndex;
  using CGame::activeObjects;
  using CGame::activeCount;
  using CGame::record;
  using CGame::missionCount;
  using CGame::gameMode;
  using CGame::editMode;
  using CGame::missionPath;
  using CGame::musicName;
  using CGame::instructions;
  using CGame::instructionCount;
  using CGame::camDHeight;
  using CGame::camRange;
  using CGame::camHeight;
  using CGame::camDistance;
  using CGame::camDistance2;
  using CGame::camAngle;
  using CGame::sceneDepthBefore;
  using CGame::sceneDepthAfter;
  using CGame::lastFrameTime;
  using CGame::now;
  using CGame::frameTime;
  using CGame::missionStartTime;
  using CGame::resultsFade;
  using CGame::projection;
  using CGame::missionTime;
  using CGame::cameraHold;
  using CGame::cameraPointZ;
  using CGame::cameraPoint;
  using CGame::cameraEye;
  using CGame::view;
  using CGame::headlessViewport;
  using CGame::fireFlags;
  using CGame::forwardInput;
  using CGame::lateralInput;
  using CGame::lastLateralMotionTime;
  using CGame::lastForwardMotionTime;
  using CGame::maxGunLevel;
  using CGame::maxRocketLevel;
  using CGame::maxPlasmaLevel;
  using CGame::steeringLateral;
  using CGame::steeringForward;
  using CGame::pauseKeyArmed;
  using CGame::pInputWindow;
  using CGame::pauseStartTime;
  using CGame::lastDiagnosticTime;
  using CGame::statistics;
  using CGame::continueFlag;
  using CGame::scoreSoundTime;
  using CGame::resultsLastTime;
  using CGame::cursorX;
  using CGame::cursorY;
  using CGame::restartButton;
  using CGame::menuButton;
  using CGame::nextButton;
  using CGame::cheatHistory;
};
