-- Invitations that can be accepted through a mailed link, that read "expired"
-- once their time has passed, that only an owner may address to a future
-- owner; and account deletion that never leaves a shared workspace without
-- an owner.

-- ---------------------------------------------------------------------------
-- Invitations are kept in a private table; readers see them through a view
-- that derives "expired" from the expiry, so nothing has to flip the stored
-- status when the time passes and every reader agrees.

alter table public.organization_invites set schema app_private;
alter table app_private.organization_invites rename to invitations;

-- The view runs as its reader, so the table's own read rule (team managers of
-- the workspace) still decides which rows show.
revoke all on app_private.invitations from public, anon, authenticated;
grant select on app_private.invitations to authenticated;

create view public.organization_invites with (security_invoker = true) as
  select i.id, i.organization_id, i.email, i.role,
         case when i.status = 'pending' and i.expires_at <= now() then 'expired'
              else i.status end as status,
         i.expires_at, i.created_at
    from app_private.invitations i;

revoke all on public.organization_invites from public, anon, authenticated;
grant select on public.organization_invites to authenticated;

-- A queued mail may name a page of the server that sends it; only the server
-- knows its own address, so it adds that in front of the path on delivery.
alter table app_private.mail_outbox add column link_path text;

create or replace function public.create_org_invite(
  target_org_id uuid, invite_email text, invite_role text, expires_days integer)
  returns json
  language plpgsql
  security definer
  set search_path = ''
  as $$
  declare
    uid uuid := app_private.require_user();
    clean_email text := app_private.trim_blank(invite_email);
    org public.organizations;
    invite app_private.invitations;
    secret text;
  begin
    if not app_private.can_manage_team(target_org_id) then
      raise exception 'Only owners and admins can invite people to this workspace'
        using errcode = '42501';
    end if;
    if clean_email !~ '^[^@[:space:]]+@[^@[:space:]]+$' then
      raise exception 'Invalid e-mail address: %', clean_email using errcode = '22023';
    end if;
    if invite_role is null or not (invite_role = any (app_private.roles())) then
      raise exception 'Unknown role: %', invite_role using errcode = '22023';
    end if;
    -- Otherwise an admin could hand out the one role above their own.
    if invite_role = 'owner' and not app_private.has_role(target_org_id, array['owner']) then
      raise exception 'Only an owner can invite someone as owner' using errcode = '42501';
    end if;
    if expires_days is null or expires_days < 1 then
      raise exception 'An invitation must expire after at least one day' using errcode = '22023';
    end if;

    select * into org from public.organizations where id = target_org_id;
    -- The name is the user's own text and lands in a mail header.
    org.name := regexp_replace(org.name, '[[:cntrl:]]+', ' ', 'g');
    insert into app_private.invitations (organization_id, email, role, status, expires_at)
      values (target_org_id, clean_email, invite_role, 'pending',
              now() + make_interval(days => expires_days))
      returning * into invite;

    -- 256 bits from the server's strong random source, as hex; the link names
    -- the invitation and carries the secret, of which only the digest stays.
    secret := encode(extensions.gen_random_bytes(32), 'hex');
    insert into app_private.invite_tokens (invite_id, token_sha256)
      values (invite.id, sha256(convert_to(secret, 'UTF8')));

    insert into app_private.mail_outbox (recipient, subject, body, link_path)
      values (
        clean_email,
        'You are invited to ' || org.name || ' on Ternwhistle',
        'You have been invited to join the workspace "' || org.name || '" on Ternwhistle as '
          || initcap(replace(invite_role, '_', ' ')) || '.' || chr(10) || chr(10)
          || 'This invitation expires on '
          || to_char(invite.expires_at at time zone 'UTC', 'YYYY-MM-DD HH24:MI') || ' UTC.'
          || chr(10) || chr(10)
          || 'Open this link to sign in or create your account and join:' || chr(10),
        '/account/join?token=' || invite.id || '.' || secret);

    return (select to_json(v) from public.organization_invites v where v.id = invite.id);
  end
  $$;

create or replace function public.revoke_org_invite(invite_id uuid) returns void
  language plpgsql
  security definer
  set search_path = ''
  as $$
  declare
    uid uuid := app_private.require_user();
    org_id uuid;
  begin
    select i.organization_id into org_id
      from app_private.invitations i where i.id = revoke_org_invite.invite_id;
    -- Invitations of workspaces the caller does not belong to do not exist for them.
    if org_id is null or not app_private.is_member(org_id) then
      raise exception 'Invitation not found' using errcode = 'P0001';
    end if;
    if not app_private.can_manage_team(org_id) then
      raise exception 'Only owners and admins can revoke invitations' using errcode = '42501';
    end if;
    update app_private.invitations i set status = 'revoked'
      where i.id = revoke_org_invite.invite_id and i.status = 'pending';
    delete from app_private.invite_tokens t where t.invite_id = revoke_org_invite.invite_id;
  end
  $$;

create or replace function public.delete_my_account() returns void
  language plpgsql
  security definer
  set search_path = ''
  as $$
  declare
    uid uuid := app_private.require_user();
    solo uuid[];
    stranded text[];
  begin
    -- A workspace whose only owner leaves while others stay would have nobody
    -- left to manage its team or settings.
    select coalesce(array_agg('"' || o.name || '"' order by o.name), '{}') into stranded
      from public.organizations o
      where exists (select 1 from public.organization_members m
                    where m.organization_id = o.id and m.user_id = uid and m.role = 'owner')
        and not exists (select 1 from public.organization_members m
                        where m.organization_id = o.id and m.user_id <> uid and m.role = 'owner')
        and exists (select 1 from public.organization_members m
                    where m.organization_id = o.id and m.user_id <> uid);
    if cardinality(stranded) = 1 then
      raise exception 'You are the only owner of the workspace %, which still has other members. Invite one of them again as owner before deleting your account.', stranded[1]
        using errcode = 'P0001';
    elsif cardinality(stranded) > 1 then
      raise exception 'You are the only owner of the workspaces %, which still have other members. Invite one member of each again as owner before deleting your account.', array_to_string(stranded, ', ')
        using errcode = 'P0001';
    end if;

    -- Workspaces nobody else belongs to go with the account, files included;
    -- shared workspaces stay with their other members.
    select coalesce(array_agg(m.organization_id), '{}') into solo
      from public.organization_members m
      where m.user_id = uid
        and not exists (
          select 1 from public.organization_members o
          where o.organization_id = m.organization_id and o.user_id <> uid);

    delete from storage.objects o
      where o.bucket_id = 'photos' and app_private.path_workspace(o.name) = any (solo);
    delete from public.organizations where id = any (solo);
    update storage.objects set owner = null where owner = uid;
    delete from auth.users where id = uid;
  end
  $$;
