import { hostTransport, type CommandArgs } from "./transport";

// The application commands of the host, by exact name.
export type CommandName =
  | "take_pending_open_paths"
  | "read_project_file"
  | "read_project_entry"
  | "open_project_file"
  | "check_project_archive"
  | "hold_project_picture"
  | "read_project_picture"
  | "release_pictures"
  | "store_picture_previews"
  | "find_picture_previews"
  | "make_picture_previews"
  | "withdraw_previews"
  | "save_project_file"
  | "begin_project_write"
  | "begin_export_zip"
  | "append_archive_entry"
  | "finish_archive_write"
  | "abort_archive_write"
  | "write_export_file"
  | "record_recent_project"
  | "list_recent_projects"
  | "forget_recent_project"
  | "clear_recent_projects"
  | "read_app_settings"
  | "write_app_settings"
  | "list_installed_packs"
  | "list_bundled_pack_ids"
  | "install_pack_from_zip"
  | "uninstall_pack"
  | "read_pack_asset"
  | "read_user_presets"
  | "write_user_presets"
  | "list_system_fonts"
  | "read_custom_templates"
  | "write_custom_templates"
  | "read_image_file";

/**
 * Calls a host command. Resolves with the decoded JSON reply (an ArrayBuffer for raw replies);
 * rejects with the error text as a string, never an Error object.
 */
export async function callCommand<T = unknown>(name: CommandName, args?: CommandArgs): Promise<T> {
  return (await hostTransport().invoke(name, args ?? {})) as T;
}

/**
 * As `callCommand`, but a raw reply resolves as a Blob, for callers that keep the bytes in one: the
 * page then holds no array of them. Where the host bridge cannot do that, the reply is as `callCommand`'s.
 */
export async function callCommandForBlob<T = unknown>(name: CommandName, args?: CommandArgs): Promise<T> {
  const transport = hostTransport();
  const call = transport.invokeForBlob ?? transport.invoke;
  return (await call.call(transport, name, args ?? {})) as T;
}

/** The rejection value of a host call as text, whatever was thrown. */
export function errorText(value: unknown): string {
  if (typeof value === "string") return value;
  if (value instanceof Error) return value.message;
  return String(value);
}
