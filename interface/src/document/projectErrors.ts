// Failures of reading a project document that callers tell apart.

import { PROJECT_VERSION } from "./schema";

export class ProjectFileTooNewError extends Error {
  readonly fileVersion: number;
  readonly supportedVersion = PROJECT_VERSION;

  constructor(fileVersion: number) {
    super(`project file version ${fileVersion} is newer than the supported version ${PROJECT_VERSION}`);
    this.name = "ProjectFileTooNewError";
    this.fileVersion = fileVersion;
  }
}
